#pragma once
#include "files/AnnotationEdits.h"

#include <QString>

struct RenderContext;

// Reads the selected download file into ctx.file and decodes it; false (ctx.noData) when it
// holds no data. A drawing run then prints the no-data message; one that draws nothing (the
// figures of the copy text) leaves the target untouched, so it needs no fonts.
namespace FileLoadStage {
bool run(RenderContext& ctx, bool drawing = true);
// The selected download file's path: the file location and the file's name.
QString pathOf(const RenderContext& ctx);
// The file the render shows, as edits made there name it (once the stage has run).
AnnotationEdits::Target targetOf(const RenderContext& ctx);
}
