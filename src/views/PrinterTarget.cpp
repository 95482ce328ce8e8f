#include "PrinterTarget.h"

#include <QPrinter>

PrinterTarget::PrinterTarget(QPrinter& p) : printer(p) { resetScale(); }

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
    if (printer.printerState() == QPrinter::Error && failureText.isEmpty())
        failureText = QStringLiteral("the printer reported an error");
}

double PrinterTarget::deviceWidth() const { return printer.pageRect(QPrinter::DevicePixel).width(); }
double PrinterTarget::deviceHeight() const { return printer.pageRect(QPrinter::DevicePixel).height(); }
double PrinterTarget::dpiX() const { return printer.logicalDpiX(); }
double PrinterTarget::dpiY() const { return printer.logicalDpiY(); }
QPaintDevice* PrinterTarget::metricsDevice() const { return &printer; }
