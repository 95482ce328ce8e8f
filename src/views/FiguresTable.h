#pragma once
struct RenderContext;

// Draws the Figures view: the figures of the shown hours per port in use and for all, as a
// table in the chosen unit, on the window's picture or on paper.
namespace FiguresTable {
void draw(RenderContext& ctx);
}
