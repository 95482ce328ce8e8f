#pragma once
struct RenderContext;

// The frame of file views (horizontal rescale, ports used) and, in the Detail view, the summary header.
namespace FileSummary {
void run(RenderContext& ctx);
// Only the count of ports used, for the figures without a view.
void countPortsUsed(RenderContext& ctx);
}
