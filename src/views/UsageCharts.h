#pragma once
struct RenderContext;

// Draws the weekday, hourly or daily chart, whichever view is selected.
namespace UsageCharts {
void draw(RenderContext& ctx);
}
