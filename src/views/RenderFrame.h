#pragma once
struct RenderContext;

// The parts of a render's set-up that every target shares: the target's font, the unit
// label of the charts, and LH / CW measured on the target.
namespace RenderFrame {
void prepare(RenderContext& ctx);
}
