#pragma once
struct RenderContext;

// The file branch of a render: loading, decoding, summary, usage, the per-port pass and
// the selected view, in that order. A failing stage is skipped and the render goes on.
namespace FileView {
void render(RenderContext& ctx);
// The same stages up to the per-port pass, with nothing drawn (not even the no-data message):
// the figures the copy text reads. false when the file holds no data.
bool figures(RenderContext& ctx);
// A bound on the picture height (twips) the file views ask for with the frame's LH: the
// Detail bands of 30 per-sample ports, or the window's height.
double tallestPicture(const RenderContext& ctx);
}
