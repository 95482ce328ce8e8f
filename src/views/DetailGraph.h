#pragma once
struct RenderContext;

// Draws the bands of the Detail view (with page breaks on paper).
namespace DetailGraph {
void draw(RenderContext& ctx);
// The value at the top of every band for the largest hourly value m: always above m,
// in steps of 4 up to 20, of 8 up to 48, then 60.
double fullScale(double maxUsage);
}
