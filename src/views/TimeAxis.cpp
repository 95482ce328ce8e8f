/*
 * Works out which days a time axis covers, and where the drawn axis lies in device pixels and in
 * seconds since 1970.
 */
#include "TimeAxis.h"

#include "RenderContext.h"
#include "common/DateNumber.h"
#include "files/LoadedFile.h"

#include <cmath>

TimeAxis TimeAxis::of(const RenderContext& ctx)
{
    const LoadedFile& f = ctx.file;
    if (!ctx.range)
        return {f.StartDate, f.EndDate, f.StartDate, f.EndDate - 1, f.StartDate, f.EndDate, false};
    // An end at a whole hour may come out a hair off its day number.
    constexpr double kHair = 1e-6;
    // The start rounds up and the end stops short of a midnight on the right edge: 100.25 to 103
    // gives lines at 101 and 102, but columns from day 100.
    const double first = std::ceil(ctx.rangeStart - kHair);
    const double last = std::ceil(ctx.rangeEnd - kHair) - 1;
    constexpr double kHourLabelDays = 3;
    return {ctx.rangeStart, ctx.rangeEnd, first, last, std::floor(ctx.rangeStart + kHair), last,
            ctx.rangeEnd - ctx.rangeStart <= kHourLabelDays + kHair};
}

std::optional<AxisPlace> TimeAxis::place(const RenderContext& ctx, double left, double right, double fromDay, double toDay)
{
    const DrawTarget& t = ctx.target;
    if (t.isPrinter() || !(t.scaleWidth() > 0))
        return std::nullopt;
    // Takes off the scale's origin, then stretches to the device: x 5 on a scale of 0 to 20 across
    // 800 pixels is 200.
    auto px = [&](double x) { return (x - t.scaleLeft()) * t.deviceWidth() / t.scaleWidth(); };
    auto instant = [](double day) { return DateNumber::toDateTime(day).toSecsSinceEpoch(); };
    return AxisPlace{px(left), px(right), {instant(fromDay), instant(toDay)}};
}
