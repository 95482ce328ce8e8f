#include "FileSummary.h"

#include "DayLabels.h"
#include "DrawText.h"
#include "LabelSpace.h"
#include "RangeStage.h"
#include "RenderContext.h"
#include "TimeAxis.h"
#include "common/DateNumber.h"
#include "files/LoadedFile.h"

#include <algorithm>
#include <cmath>

namespace {

QString isoDate(double day) { return DateNumber::toDate(day).toString(QStringLiteral("yyyy-MM-dd")); }

// x runs from -W/20 to 1.05 W, so the views keep a margin on both sides.
void rescale(RenderContext& ctx)
{
    DrawTarget& t = ctx.target;
    ctx.W = t.scaleWidth();
    t.setHorizontalScale(-ctx.W / 20, 1.1 * ctx.W);
    ctx.CH = t.textHeight(QStringLiteral("X"));
    ctx.CW = t.textWidth(QStringLiteral("X"));
}

void countPorts(LoadedFile& f)
{
    f.PortsUsed = 0;
    for (int p = 1; p <= 30; ++p) {
        const bool used = f.FileFormat == 1 ? f.Ports[size_t(p)].SN != 0 : f.PortHourCount[size_t(p)] >= 1;
        if (used)
            ++f.PortsUsed;
    }
}

void drawHeading(RenderContext& ctx)
{
    DrawTarget& t = ctx.target;
    t.setFontSize(ctx.fontSize + 2);
    t.setBold(true);
    const QString name = ctx.range ? RangeStage::titled(ctx, ctx.file.DeviceName.trimmed()) : ctx.file.DeviceName;
    const double x = (ctx.W - t.textWidth(name)) / 2;
    DrawText(t, x, 2.5 * ctx.CH, x, 2.5 * ctx.CH, name, QString());
    t.setFontSize(ctx.fontSize);
    t.setBold(false);
}

struct SummaryBox {
    QString text;
    double x1, y1, x2, y2;
};

// The boxes share one size of the font, the largest in which every text fits its box: a row
// of boxes each in its own size reads as texts of different weight.
void drawBoxes(RenderContext& ctx)
{
    const LoadedFile& f = ctx.file;
    const double W = ctx.W, CH = ctx.CH;
    const SummaryBox boxes[] = {
        {QStringLiteral("Start date: ") + isoDate(f.StartDate), 0, 5 * CH, W / 4, 6 * CH},
        {QStringLiteral("End date: ") + isoDate(f.EndDate), W / 4, 5 * CH, W / 2, 6 * CH},
        {QStringLiteral("Duration: ") + QString::number(f.EndDate - f.StartDate) + QStringLiteral(" days"), W / 2,
         5 * CH, 0.75 * W, 6 * CH},
        {QStringLiteral("Ports used: ") + QString::number(f.PortsUsed), 0.75 * W, 5 * CH, W, 6 * CH},
        {QStringLiteral("Meter at start: 0.0"), 0, 4 * CH, W / 4, 5 * CH},
        {QStringLiteral("Meter at end: 0.0"), W / 4, 4 * CH, W / 2, 5 * CH},
    };
    DrawTarget& t = ctx.target;
    const double chosen = t.fontSize();
    double size = chosen;
    for (const SummaryBox& box : boxes)
        size = std::min(size, boxTextSize(t, box.text, box.x2 - box.x1));
    t.setFontSize(size);
    for (const SummaryBox& box : boxes)
        DrawText(t, box.x1, box.y1, box.x2, box.y2, box.text, QStringLiteral("B"));
    t.setFontSize(chosen);
}

// One label per midnight of the time axis; a label that would come within a blank of the
// previous one is left out, so long periods label every second or third day. Only the days
// that may get a label have their text made: a file of centuries has millions of days.
void drawDateLabels(RenderContext& ctx, const TimeAxis& axis, double dayWidth, double plotLeft)
{
    DrawTarget& t = ctx.target;
    const double y = 8 * ctx.LH;
    // Day k is the first midnight + k, for every k that keeps it at or before the last one.
    auto day = [&](qint64 k) { return axis.firstMidnight + double(k); };
    qint64 count = qint64(std::floor(axis.lastMidnight - axis.firstMidnight)) + 1;
    while (count > 0 && day(count - 1) > axis.lastMidnight)
        --count;
    while (day(count) <= axis.lastMidnight)
        ++count;
    auto left = [&](qint64 k) { return plotLeft + dayWidth * (day(k) - axis.start) - 2 * ctx.CW; };
    DayLabels texts(ctx.locale, QStringLiteral("d-MMM"));
    LabelSpace(t).printAlong(y, count, LabelSpace::Anchor::Left, left, [&](qint64 k) { return texts.of(day(k)); });
}

// A range of a few days: a label every few hours, as many as fit, each midnight by its day.
void drawHourLabels(RenderContext& ctx, const TimeAxis& axis, double dayWidth, double plotLeft)
{
    DrawTarget& t = ctx.target;
    const double widest = t.textWidth(QStringLiteral("30-May ")) + t.textWidth(QStringLiteral(" "));
    int step = 24;
    for (int hours : {1, 2, 3, 4, 6, 12})
        if (hours * dayWidth / 24 >= widest) {
            step = hours;
            break;
        }
    const double firstHour = std::ceil(axis.start * 24 / step - 1e-6) * step;
    const qint64 count = qint64(std::ceil((axis.end * 24 - firstHour) / step - 1e-6));
    auto hour = [&](qint64 k) { return (firstHour + double(k * step)) / 24; };
    auto middle = [&](qint64 k) { return plotLeft + dayWidth * (hour(k) - axis.start); };
    DayLabels days(ctx.locale, QStringLiteral("d-MMM"));
    auto text = [&](qint64 k) {
        const qint64 h = qint64(firstHour) + k * step;
        const int ofDay = int(((h % 24) + 24) % 24);
        return ofDay == 0 ? days.of(hour(k)) : QStringLiteral("%1:00").arg(ofDay, 2, 10, QLatin1Char('0'));
    };
    LabelSpace(t).printAlong(8 * ctx.LH, count, LabelSpace::Anchor::Middle, middle, text);
}

void drawTimeLabels(RenderContext& ctx)
{
    const TimeAxis axis = TimeAxis::of(ctx);
    const double plotLeft = 14 * ctx.CW;
    const double days = axis.end - axis.start;
    // Dates lie between the years 1 and 9999: a longer span is no time axis.
    if (!(days > 0) || days > 1e7)
        return;
    const double dayWidth = (ctx.W - plotLeft) / days;
    if (axis.hourLabels)
        drawHourLabels(ctx, axis, dayWidth, plotLeft);
    else
        drawDateLabels(ctx, axis, dayWidth, plotLeft);
}

}

namespace FileSummary {

void run(RenderContext& ctx)
{
    rescale(ctx);
    countPorts(ctx.file);
    if (ctx.view != ViewButton::Detail)
        return;
    drawHeading(ctx);
    drawBoxes(ctx);
    drawTimeLabels(ctx);
}

void countPortsUsed(RenderContext& ctx) { countPorts(ctx.file); }

}
