#pragma once
#include "common/InstantRange.h"

// Where a drawn time axis stands in the picture, for the window's zoom and pan: its left and
// right edges in device pixels, and the stretch of time between them.
struct AxisPlace {
    double leftPx = 0;
    double rightPx = 0;
    InstantRange span;

    // The share (0 left edge .. 1 right edge) of the axis at a pixel.
    double shareAt(double px) const { return rightPx > leftPx ? (px - leftPx) / (rightPx - leftPx) : 0.5; }
};
