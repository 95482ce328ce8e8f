#pragma once
struct RenderContext;

// Draws the weekday, hourly or daily chart, whichever view is selected.
namespace UsageCharts {
void draw(RenderContext& ctx);
// The charts' top value: the next multiple of 20 above the largest value.
double fullScale(double largest);
}
