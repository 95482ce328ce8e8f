#pragma once
struct RenderContext;

// Draws the Totals table with its editors, shares and totals.
namespace TotalsTable {
void draw(RenderContext& ctx);
}
