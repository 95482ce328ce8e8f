#pragma once
struct RenderContext;

// The parts of a render's set-up that every target shares: the target's font, the unit
// label of the charts, and LH / CW measured on the target.
namespace RenderFrame {
void prepare(RenderContext& ctx);
// A screen picture starts at least as tall as the window (ctx.windowInnerHeight) and 135
// lines, until the view sizes it.
void startPicture(RenderContext& ctx);
}
