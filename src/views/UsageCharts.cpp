#include "UsageCharts.h"

#include "CappedBars.h"
#include "ColourKey.h"
#include "DayLabels.h"
#include "LabelSpace.h"
#include "RangeStage.h"
#include "RenderContext.h"
#include "TimeAxis.h"
#include "UnitText.h"
#include "common/DateNumber.h"
#include "files/LoadedFile.h"
#include "files/PortUsage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

const QColor kDayBar(128, 128, 128);

// The frame the three charts share: a base line at 90 % of the height, the top value
// line at 5 LH and a full scale in steps of 20, its labels in a margin left of the first
// column. A colour key goes below the category labels; when it needs more room than the
// frame leaves there, its font steps down and then the base line moves up, so that the key
// hides no bar.
struct Chart {
    RenderContext& ctx;
    DrawTarget& t;
    double LH;
    double y0;
    double H;
    double FS = 20;
    LabelSpace labels;
    double keyTop = 0;
    double keySize = 0;
    double labelsRight = 0;

    Chart(RenderContext& c, double largest) : ctx(c), t(c.target), LH(c.LH), labels(c.target)
    {
        const double SH = t.scaleHeight();
        y0 = 0.9 * SH;
        H = 0.9 * SH - 5 * LH;
        FS = UsageCharts::fullScale(largest);
    }

    double y(double v) const { return y0 - H * v / FS; }

    // The chart's horizontal scale: its columns from x = first to last with rightPad after
    // them, and before them a margin of at least leftPad that holds the value labels, so
    // that no label stands on a bar.
    void placeColumns(double first, double last, double leftPad, double rightPad)
    {
        const double span = last + rightPad - first;
        // Measured as parts of the whole width, the margin is known before the scale is.
        t.setHorizontalScale(0, 1);
        double widest = 0;
        for (int k = 0; k <= 8; ++k)
            widest = std::max(widest, t.textWidth(label(k * FS / 8)));
        const double margin = std::min(widest + labelGap(), 0.5);
        const double units = std::max(span + leftPad, span / (1 - margin));
        t.setHorizontalScale(first - (units - span), units);
        labelsRight = first - labelGap();
    }
    // Between a value label and the first column: more than the blank that keeps labels apart.
    double labelGap() const { return 1.5 * t.textWidth(QStringLiteral(" ")); }

    // Bars over x1..x2 stay between the top line and the base line.
    CappedBars bars(double x1, double x2) const { return CappedBars(t, x1, x2, 5 * LH, y0, Qt::white); }

    // Call after the chart's horizontal scale is set and before anything is drawn.
    void makeRoomForKey(const ColourKey& key, double x1, double x2)
    {
        if (key.empty())
            return;
        const double SH = t.scaleHeight();
        const double gap = 0.25 * LH;
        const double least = std::max(6.0, 0.6 * ctx.fontSize);
        double size = ctx.fontSize;
        double height = 0;
        for (;;) {
            t.setFontSize(size);
            height = key.height(t, x1, x2);
            if (y0 + LH + gap + height <= SH || size <= least)
                break;
            size = std::max(least, size - 0.5);
        }
        t.setFontSize(ctx.fontSize);
        keySize = size;
        y0 = std::min(y0, SH - height - gap - LH);
        H = y0 - 5 * LH;
        keyTop = y0 + LH + gap;
    }

    void drawKey(const ColourKey& key, double x1, double x2)
    {
        if (key.empty())
            return;
        t.setFontSize(keySize);
        key.draw(t, x1, x2, keyTop);
        t.setFontSize(ctx.fontSize);
    }

    // Centred on `centre`, the middle of the area it titles.
    void title(const QString& name, double centre)
    {
        const QString text = RangeStage::titled(ctx, name);
        t.setBold(true);
        const double x = centre - t.textWidth(text) / 2;
        labels.reserve(x, 3 * LH, text);
        t.setCurrent(x, 3 * LH);
        t.print(text, true);
        t.setBold(false);
    }

    // A label of a category just below the base line; whether it was printed.
    bool categoryLabel(double x, const QString& text) { return labels.print(x, y0, text); }

    QString number(double v) const { return UnitText::shortNumber(v, ctx.locale); }
    QString label(double v) const { return ctx.UnitPrefix + number(v) + ctx.UnitSuffix; }

    // Nine lines from the top (FS) to the base line (0), each label ending in the margin.
    // A label that would touch a category label (the 0 on the base line) is left out.
    void valueLines(double x1, double x2)
    {
        for (int k = 0; k <= 8; ++k) {
            const double v = k * FS / 8;
            const double lineY = 5 * LH + H * v / FS;
            t.line(x1, lineY, x2, lineY);
            const QString text = label(FS - v);
            labels.print(labelsRight - t.textWidth(text), lineY, text);
        }
    }
};

const QString kDayFormat = QStringLiteral("dd/MM");

QString dayText(double day) { return QLocale::c().toString(DateNumber::toDate(day), kDayFormat); }

bool ticked(const RenderContext& ctx, int p) { return ctx.editors.ChkUse[size_t(p)].checked; }

// Slots first..last clamped to the hour table.
std::pair<int, int> slotRange(const LoadedFile& f)
{
    return {std::max(f.FirstSlot, 0), std::min(f.LastSlot, f.SlotCount - 1)};
}

// Week w in its colour, named by the first day it holds.
ColourKey weekKey(const RenderContext& ctx, int weeks)
{
    std::vector<ColourKey::Entry> entries;
    const LoadedFile& f = ctx.file;
    for (int w = 1; w <= weeks && w < int(f.WeekFirstDay.size()); ++w)
        if (f.WeekFirstDay[size_t(w)] != 0)
            entries.push_back({ctx.colours.PortColour[size_t(w % 10)], dayText(f.WeekFirstDay[size_t(w)])});
    return ColourKey(std::move(entries));
}

void weekdays(RenderContext& ctx)
{
    const LoadedFile& f = ctx.file;
    DrawTarget& t = ctx.target;
    const double SW = 9;
    Chart chart(ctx, f.MaxDayTotal);
    chart.placeColumns(0, 7 * SW / 8, 0.3, SW / 8 - 0.3);

    // A per-sample file fills no week: it shows one empty group.
    const int maxWeek = int(f.DayTotals[0].size()) - 1;
    const int n = f.FileFormat == 1 ? 1 : std::clamp(f.WeekCount, 1, maxWeek);
    const ColourKey key = f.FileFormat == 1 ? ColourKey({}) : weekKey(ctx, n);
    chart.makeRoomForKey(key, 0, 7 * SW / 8);
    chart.title(QStringLiteral("Usage by day of week"), 7 * SW / 16);

    static const char* const names[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    const double column = SW / 8;
    const double group = SW / 10;
    CappedBars bars = chart.bars(0, 7 * column);
    for (int d = 1; d <= 7; ++d) {
        // The n week bars side by side, together SW/10 wide, in the middle of the column.
        const double left = (d - 1) * column + (column - group) / 2;
        for (int w = 1; w <= n; ++w) {
            const double v = f.DayTotals[size_t(d)][size_t(w)];
            bars.draw(left + double(w - 1) / n * group, left + double(w) / n * group, chart.y0, chart.y(v),
                      ctx.colours.PortColour[size_t(w % 10)]);
        }
        t.box((d - 1) * column, 5 * ctx.LH, d * column, chart.y0);
        const QString name = QString::fromLatin1(names[d - 1]);
        t.setCurrent((d - 0.5) * column - t.textWidth(name) / 2, 4 * ctx.LH);
        t.print(name, true);
    }
    chart.valueLines(0, 7 * column);
    chart.drawKey(key, 0, 7 * column);
}

// Every port in use in its colour, with its number and name.
ColourKey portKey(const RenderContext& ctx)
{
    std::vector<ColourKey::Entry> entries;
    const LoadedFile& f = ctx.file;
    if (f.FileFormat != 2)
        return ColourKey(std::move(entries));
    for (int p = 1; p <= 30; ++p)
        if (f.Ports[size_t(p)].InUse == 1)
            entries.push_back({ctx.colours.PortColour[size_t(p % 10)],
                               QStringLiteral("%1 %2").arg(p, 2, 10, QLatin1Char('0')).arg(f.Ports[size_t(p)].Name)});
    return ColourKey(std::move(entries));
}

void hourly(RenderContext& ctx)
{
    const LoadedFile& f = ctx.file;
    DrawTarget& t = ctx.target;
    // Usage per port and hour of day, in one walk over the slots.
    std::vector<std::array<double, 24>> byPort(31, std::array<double, 24>{});
    if (f.FileFormat == 2) {
        const auto [first, last] = slotRange(f);
        for (int p = 1; p <= 30; ++p)
            for (int s = first; s <= last; ++s)
                byPort[size_t(p)][size_t((f.wallHour(s) % 24 + 24) % 24)] += PortUsage::value(f.cell(p, s), ctx.unit);
    }
    std::array<double, 24> hourTotals{};
    for (int p = 1; p <= 30; ++p)
        if (ticked(ctx, p))
            for (int h = 0; h < 24; ++h)
                hourTotals[size_t(h)] += byPort[size_t(p)][size_t(h)];
    const double largest = std::max(0.0, *std::max_element(hourTotals.begin(), hourTotals.end()));

    Chart chart(ctx, largest);
    chart.placeColumns(0, 24, 1, 1);
    const ColourKey key = portKey(ctx);
    chart.makeRoomForKey(key, 0, 24);
    chart.title(QStringLiteral("Hourly Usage"), 12);
    // The stacks hold every port and the scale the ticked ones: a stack may pass the top.
    CappedBars bars = chart.bars(0, 24);
    for (int h = 0; h < 24; ++h) {
        t.box(h, chart.y0, h + 1, 5 * ctx.LH);
        chart.categoryLabel(h, QStringLiteral("%1h").arg(h, 2, 10, QLatin1Char('0')));
        double bottom = 0;
        for (int p = 1; p <= 30; ++p) {
            const double top = bottom + byPort[size_t(p)][size_t(h)];
            if (top != bottom)
                bars.draw(h + 0.2, h + 0.8, chart.y(bottom), chart.y(top), ctx.colours.PortColour[size_t(p % 10)]);
            bottom = top;
        }
    }
    chart.valueLines(0, 24);
    chart.drawKey(key, 0, 24);
}

void daily(RenderContext& ctx)
{
    const LoadedFile& f = ctx.file;
    DrawTarget& t = ctx.target;
    const TimeAxis axis = TimeAxis::of(ctx);
    const double firstDay = axis.firstDay;
    const double lastDay = axis.lastDay;
    Chart chart(ctx, f.MaxDayTotal);
    chart.placeColumns(firstDay, lastDay + 1, 1, 1);
    ctx.axisPlace = TimeAxis::place(ctx, firstDay, lastDay + 1, firstDay, lastDay + 1);
    chart.title(QStringLiteral("Daily Usage"), (firstDay + lastDay + 1) / 2);

    const int days = int(std::clamp(lastDay - firstDay, 0.0, 100000.0));
    // A slot's day counts from StartDate, the columns from the axis' first day.
    const int skipped = int(std::lround(firstDay - f.StartDate));
    std::vector<double> dayTotals(size_t(days) + 1, 0.0);
    if (f.FileFormat == 2) {
        const auto [first, last] = slotRange(f);
        for (int p = 1; p <= 30; ++p) {
            if (!ticked(ctx, p))
                continue;
            for (int s = first; s <= last; ++s) {
                const int day = f.wallHour(s) / 24 - skipped;
                if (day >= 0 && day <= days)
                    dayTotals[size_t(day)] += PortUsage::value(f.cell(p, s), ctx.unit);
            }
        }
    }
    // Each label is centred on its day; only the days that may get one have it made.
    DayLabels texts(QLocale::c(), kDayFormat);
    auto centre = [&](qint64 k) { return firstDay + double(k); };
    qint64 nextLabel = 0;
    CappedBars bars = chart.bars(firstDay, lastDay + 1);
    for (int i = 0; i <= days; ++i) {
        const double d = firstDay + i;
        t.box(d, chart.y0, d + 1, 5 * ctx.LH);
        if (i >= nextLabel) {
            const QString& label = texts.of(d);
            nextLabel = chart.categoryLabel(d - t.textWidth(label) / 2, label)
                            ? chart.labels.nextFreeStep(chart.y0, d, i + 1, days + 1, centre)
                            : i + 1;
        }
        bars.draw(d + 0.2, d + 0.8, chart.y0, chart.y(dayTotals[size_t(i)]), kDayBar);
    }
    chart.valueLines(firstDay, lastDay + 1);
}

}

namespace UsageCharts {

double fullScale(double largest)
{
    // Never 0, so a chart without usage still has a scale to divide by.
    return 20 * (std::floor(std::max(largest, 0.0) / 20) + 1);
}

void draw(RenderContext& ctx)
{
    if (ctx.windowInnerHeight > 0)
        ctx.setPictureHeight(ctx.windowInnerHeight);
    switch (ctx.view) {
    case ViewButton::Weekdays: weekdays(ctx); break;
    case ViewButton::Hourly: hourly(ctx); break;
    case ViewButton::Daily: daily(ctx); break;
    default: break;
    }
}

}
