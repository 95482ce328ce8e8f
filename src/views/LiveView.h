#pragma once
struct RenderContext;

// Draws the live view: status panel and port table of the attached logger, or the connect page.
namespace LiveView {
void draw(RenderContext& ctx);
}
