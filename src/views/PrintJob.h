#pragma once
#include <QString>

class QPrinter;
struct RenderContext;

// One print job of the current file view: the same stages as the window's render, once,
// with the printer as the drawing target.
namespace PrintJob {
// `view` supplies the settings, the file, the editors and (when the window prints) the
// window's picture in ctx.picture; its target is not drawn on. Returns an empty text when
// the printer took the job, otherwise why it did not. *noData tells whether the file held
// no data (the page then carries only that message).
QString print(QPrinter& printer, const RenderContext& view, bool* noData = nullptr);
}
