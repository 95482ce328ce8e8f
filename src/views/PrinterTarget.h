#pragma once
#include <QRectF>
#include "PainterTarget.h"

#include <QString>
#include <optional>

class QPagedPaintDevice;

// A print job: the system's printer (QPrinter) or a PDF document (QPdfWriter). The job
// opens at the first drawing call and is sent by endDoc().
class PrinterTarget : public PainterTarget {
public:
    explicit PrinterTarget(QPagedPaintDevice& printer);
    ~PrinterTarget() override;

    void newPage() override;
    void endDoc() override;
    bool isPrinter() const override { return true; }
    // Empty while the printer accepted everything; otherwise why it did not.
    QString failure() const { return failureText; }

    double deviceWidth() const override;
    double deviceHeight() const override;
    double dpiX() const override;
    double dpiY() const override;

protected:
    QPainter& painter() override;
    QPaintDevice* metricsDevice() const override;

private:
    QPagedPaintDevice& printer;
    QRectF area; // the printable area, device pixels
    std::optional<QPainter> active;
    QString failureText;
};
