#pragma once
struct RenderContext;

// The per-port pass: picture height, editor texts, per-port totals, grand total and day totals.
namespace PortPass {
void run(RenderContext& ctx);
}
