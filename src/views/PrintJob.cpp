/*
 * Renders a view once more onto paged output, through a second context that borrows the view's
 * settings but draws on a PrinterTarget. printPdf builds on makePdf, which builds on print, so a
 * real printer and a PDF go through the same stages. Failures travel back as texts, an empty one
 * meaning success.
 */
#include "PrintJob.h"

#include "FileView.h"
#include "PrinterTarget.h"
#include "RenderContext.h"
#include "RenderFrame.h"

#include "common/SafeFile.h"

#include <QBuffer>
#include <QPagedPaintDevice>
#include <QPdfWriter>
#include <QPrinter>

namespace {

// Everything the view's context holds except its target and what a render measures.
void copySettings(RenderContext& to, const RenderContext& from)
{
    // Assigns only the ViewSettings base part; the context's own members follow one by one, so a
    // new one has to be added here to reach the print.
    static_cast<ViewSettings&>(to) = from;
    to.view = from.view;
    to.locale = from.locale;
    to.fileName = from.fileName;
    to.series = from.series;
    to.range = from.range;
    to.loadCache = from.loadCache;
    to.pendingEdits = from.pendingEdits;
    to.queueEmpty = from.queueEmpty;
    to.addStandardQuestions = from.addStandardQuestions;
    to.timeOfDay = from.timeOfDay;
    to.setPictureHeight = from.setPictureHeight;
    to.picture = from.picture;
    to.windowInnerHeight = from.windowInnerHeight;
}

}

namespace PrintJob {

QString print(QPagedPaintDevice& printer, const RenderContext& view, bool* noData, QString* listingFailure)
{
    PrinterTarget target(printer);
    RenderContext ctx(target, view.editors, view.logger, view.file);
    copySettings(ctx, view);
    RenderFrame::prepare(ctx);
    FileView::render(ctx);
    // Must come before failure() is read: ending the job can itself fail and set the text.
    target.endDoc();
    if (noData)
        *noData = ctx.noData;
    if (listingFailure)
        *listingFailure = ctx.listingFailure;
    return target.failure();
}

QString makePdf(const RenderContext& view, QByteArray& document, bool* noData, QString* listingFailure)
{
    // Nothing is printed through this QPrinter; it only lends its resolution and page layout to
    // the writer below.
    QPrinter layout(QPrinter::HighResolution);
    layout.setOutputFormat(QPrinter::PdfFormat);
    QBuffer buffer(&document);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter printer(&buffer);
    printer.setResolution(layout.resolution());
    printer.setPageLayout(layout.pageLayout());
    return print(printer, view, noData, listingFailure);
}

QString printPdf(const QString& pdf, const RenderContext& view)
{
    // Asked before the work; the PDF printer would only say that it did not accept the job.
    if (const QString reason = SafeFile::refusal(pdf); !reason.isEmpty())
        return reason;
    // The document is completed in memory first, so a failed job never touches the file at `pdf`.
    QByteArray document;
    const QString failure = makePdf(view, document);
    return failure.isEmpty() ? SafeFile::replace(pdf, document) : failure;
}

}
