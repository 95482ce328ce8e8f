#pragma once
struct RenderContext;

// Draws the bands of the Detail view (with page breaks on paper).
namespace DetailGraph {
void draw(RenderContext& ctx);
}
