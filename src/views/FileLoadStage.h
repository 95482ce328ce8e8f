#pragma once
#include <QString>

struct RenderContext;

// Reads the selected download file into ctx.file and decodes it; false (after printing the no-data message) when it holds no data.
namespace FileLoadStage {
bool run(RenderContext& ctx);
// The selected download file's path: the file location and the file's name.
QString pathOf(const RenderContext& ctx);
}
