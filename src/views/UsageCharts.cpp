#include "UsageCharts.h"

#include "RenderContext.h"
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
// line at 5 LH and a full scale in steps of 20.
struct Chart {
    RenderContext& ctx;
    DrawTarget& t;
    double LH;
    double y0;
    double H;
    double FS = 20;

    Chart(RenderContext& c, double largest) : ctx(c), t(c.target), LH(c.LH)
    {
        const double SH = t.scaleHeight();
        y0 = 0.9 * SH;
        H = 0.9 * SH - 5 * LH;
        FS = UsageCharts::fullScale(largest);
    }

    double y(double v) const { return y0 - H * v / FS; }

    void title(const QString& text)
    {
        t.setBold(true);
        t.setCurrent((t.scaleWidth() - t.textWidth(text)) / 2, 3 * LH);
        t.print(text, true);
        t.setBold(false);
    }

    QString number(double v) const { return UnitText::shortNumber(v, ctx.locale); }
    QString label(double v) const { return ctx.UnitPrefix + number(v) + ctx.UnitSuffix; }

    // Nine lines from the top (FS) to the base line (0); labelX gives each label's left.
    template <typename LabelX>
    void valueLines(double x1, double x2, LabelX labelX)
    {
        for (int k = 0; k <= 8; ++k) {
            const double v = k * FS / 8;
            const double lineY = 5 * LH + H * v / FS;
            t.line(x1, lineY, x2, lineY);
            t.setCurrent(labelX(FS - v), lineY);
            t.print(label(FS - v), true);
        }
    }
};

bool ticked(const RenderContext& ctx, int p) { return ctx.editors.ChkUse[size_t(p)].checked; }

// Slots first..last clamped to the hour table.
std::pair<int, int> slotRange(const LoadedFile& f)
{
    return {std::max(f.FirstSlot, 0), std::min(f.LastSlot, LoadedFile::kSlots - 1)};
}

void weekdays(RenderContext& ctx)
{
    const LoadedFile& f = ctx.file;
    DrawTarget& t = ctx.target;
    t.setHorizontalScale(-0.3, 9);
    const double SW = 9;
    Chart chart(ctx, f.MaxDayTotal);
    chart.title(QStringLiteral("Usage by day of week"));

    // A per-sample file fills no week: it shows one empty group.
    const int maxWeek = int(f.DayTotals[0].size()) - 1;
    const int n = f.FileFormat == 1 ? 1 : std::clamp(f.WeekCount, 1, maxWeek);
    static const char* const names[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    for (int d = 1; d <= 7; ++d) {
        const double column = (d - 1.2) * SW / 8;
        for (int w = 1; w <= n; ++w) {
            const double v = f.DayTotals[size_t(d)][size_t(w)];
            t.fillBox(column + double(w) / n * SW / 10, chart.y0, column + double(w + 1) / n * SW / 10, chart.y(v),
                      ctx.colours.PortColour[size_t(w % 10)]);
        }
        t.box((d - 1) * SW / 8, 5 * ctx.LH, d * SW / 8, chart.y0);
        const QString name = QString::fromLatin1(names[d - 1]);
        t.setCurrent(-0.3 + (d - 0.5) * SW / 8 - t.textWidth(name) / 2, 4 * ctx.LH);
        t.print(name, true);
    }
    chart.valueLines(0, 7 * SW / 8, [](double) { return 0.0; });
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
                byPort[size_t(p)][size_t(((f.StartHour + s) % 24 + 24) % 24)] += PortUsage::value(f.cell(p, s), ctx.unit);
    }
    std::array<double, 24> hourTotals{};
    for (int p = 1; p <= 30; ++p)
        if (ticked(ctx, p))
            for (int h = 0; h < 24; ++h)
                hourTotals[size_t(h)] += byPort[size_t(p)][size_t(h)];
    const double largest = std::max(0.0, *std::max_element(hourTotals.begin(), hourTotals.end()));

    Chart chart(ctx, largest);
    chart.title(QStringLiteral("Hourly Usage"));
    t.setHorizontalScale(-1, 26);
    double last = -1;
    for (int h = 0; h < 24; ++h) {
        t.box(h, chart.y0, h + 1, 5 * ctx.LH);
        if (h > last) {
            t.setCurrent(h, chart.y0);
            t.print(QStringLiteral("%1h").arg(h, 2, 10, QLatin1Char('0')));
            last = t.currentX();
        }
        double bottom = 0;
        for (int p = 1; p <= 30; ++p) {
            const double top = bottom + byPort[size_t(p)][size_t(h)];
            if (top != bottom)
                t.fillBox(h + 0.2, chart.y(bottom), h + 0.8, chart.y(top), ctx.colours.PortColour[size_t(p % 10)]);
            bottom = top;
        }
    }
    chart.valueLines(0, 24, [](double) { return 0.0; });
}

void daily(RenderContext& ctx)
{
    const LoadedFile& f = ctx.file;
    DrawTarget& t = ctx.target;
    Chart chart(ctx, f.MaxDayTotal);
    chart.title(QStringLiteral("Daily Usage"));
    t.setHorizontalScale(f.StartDate - 1, f.EndDate - f.StartDate + 3);

    const int days = int(std::clamp(f.EndDate - f.StartDate, 0.0, 100000.0));
    std::vector<double> dayTotals(size_t(days) + 1, 0.0);
    if (f.FileFormat == 2) {
        const auto [first, last] = slotRange(f);
        for (int p = 1; p <= 30; ++p) {
            if (!ticked(ctx, p))
                continue;
            for (int s = first; s <= last; ++s) {
                const int day = (f.StartHour + s) / 24;
                if (day >= 0 && day <= days)
                    dayTotals[size_t(day)] += PortUsage::value(f.cell(p, s), ctx.unit);
            }
        }
    }
    double last = 0;
    for (int i = 0; i <= days; ++i) {
        const double d = f.StartDate + i;
        t.box(d, chart.y0, d + 1, 5 * ctx.LH);
        const QString label = DateNumber::toDateTime(d).date().toString(QStringLiteral("dd/MM"));
        const double x = d - t.textWidth(label) / 2;
        if (x > last) {
            t.setCurrent(x, chart.y0);
            t.print(label);
            last = t.currentX();
        }
        t.fillBox(d + 0.2, chart.y0, d + 0.8, chart.y(dayTotals[size_t(i)]), kDayBar);
    }
    chart.valueLines(f.StartDate, f.EndDate + 1, [&](double v) {
        return f.StartDate - t.textWidth(chart.number(v) + QStringLiteral(" "));
    });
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
