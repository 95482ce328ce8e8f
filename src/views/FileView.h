#pragma once
struct RenderContext;

// The file branch of a render: loading, decoding, summary, usage, the per-port pass and
// the selected view, in that order. A failing stage is skipped and the render goes on.
namespace FileView {
void render(RenderContext& ctx);
}
