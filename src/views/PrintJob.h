#pragma once
#include <QString>

class QPagedPaintDevice;
struct RenderContext;

// One print job of the current file view: the same stages as the window's render, once,
// with the printer as the drawing target.
namespace PrintJob {
// `view` supplies the settings, the file, the editors and (when the window prints) the
// window's picture in ctx.picture; its target is not drawn on. Returns an empty text when
// the printer (or the PDF document) took the job, otherwise why it did not. *noData tells whether the file held
// no data (the page then carries only that message), *listingFailure what the loading
// stage could not write (RenderContext::listingFailure).
QString print(QPagedPaintDevice& printer, const RenderContext& view, bool* noData = nullptr,
              QString* listingFailure = nullptr);
// The same job as a PDF document in `document`, laid out as the PDF printer lays out its
// pages. Empty when made, otherwise why not; noData and listingFailure as for print.
QString makePdf(const RenderContext& view, QByteArray& document, bool* noData = nullptr,
                QString* listingFailure = nullptr);
// The document of makePdf as a file at `pdf`, replacing it as a whole (the printer's own file
// writing ignores a full disk). Empty when written, otherwise why not.
QString printPdf(const QString& pdf, const RenderContext& view);
}
