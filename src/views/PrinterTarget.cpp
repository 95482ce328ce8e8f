#include "PrinterTarget.h"

#include <QPrinter>

namespace {
// The printable area in device pixels; a QPrinter's page rectangle is the same.
QRectF printableArea(const QPagedPaintDevice& device)
{
    return device.pageLayout().paintRectPixels(device.logicalDpiX());
}
}

// The page layout is set before the job and stays: asked at every measure of the scale, the
// area was worked out tens of thousands of times a print.
PrinterTarget::PrinterTarget(QPagedPaintDevice& p) : printer(p), area(printableArea(p)) { resetScale(); }

PrinterTarget::~PrinterTarget()
{
    if (active && active->isActive())
        active->end();
}

QPainter& PrinterTarget::painter()
{
    if (!active) {
        active.emplace();
        if (!active->begin(&printer))
            failureText = QStringLiteral("the printer did not accept the job");
    }
    return *active;
}

void PrinterTarget::newPage()
{
    if (!painter().isActive())
        return;
    if (!printer.newPage() && failureText.isEmpty())
        failureText = QStringLiteral("the printer could not start a new page");
}

void PrinterTarget::endDoc()
{
    if (!active)
        return;
    if (active->isActive() && !active->end() && failureText.isEmpty())
        failureText = QStringLiteral("the printer could not finish the job");
    active.reset();
    const auto* system = dynamic_cast<QPrinter*>(&printer);
    if (system && system->printerState() == QPrinter::Error && failureText.isEmpty())
        failureText = QStringLiteral("the printer reported an error");
}

double PrinterTarget::deviceWidth() const { return area.width(); }
double PrinterTarget::deviceHeight() const { return area.height(); }
double PrinterTarget::dpiX() const { return printer.logicalDpiX(); }
double PrinterTarget::dpiY() const { return printer.logicalDpiY(); }
QPaintDevice* PrinterTarget::metricsDevice() const { return &printer; }
