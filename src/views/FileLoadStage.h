#pragma once
struct RenderContext;

// Reads the selected download file into ctx.file and decodes it; false (after printing the no-data message) when it holds no data.
namespace FileLoadStage {
bool run(RenderContext& ctx);
}
