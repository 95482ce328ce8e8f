#pragma once
#include "AxisPlace.h"

#include <optional>

struct RenderContext;

// The stretch of days a time axis spans, as day numbers: the whole file or period, or the
// render's range.
struct TimeAxis {
    // The left and right edges.
    double start = 0;
    double end = 0;
    // The midnights that get a day line.
    double firstMidnight = 0;
    double lastMidnight = 0;
    // The days the daily chart has a column for.
    double firstDay = 0;
    double lastDay = 0;
    // Labels name hours rather than days: the axis spans a few days or less.
    bool hourLabels = false;

    static TimeAxis of(const RenderContext& ctx);
    // Where an axis from day number `fromDay` at scale x `left` to `toDay` at `right` stands on
    // the screen (none on paper).
    static std::optional<AxisPlace> place(const RenderContext& ctx, double left, double right, double fromDay, double toDay);
};
