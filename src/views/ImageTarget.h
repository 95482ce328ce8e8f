#pragma once
#include "PainterTarget.h"

#include <QImage>
#include <optional>

// The window's picture: a persistent image that keeps its drawing until cleared, drawn at
// the screen's device pixel ratio so that it is crisp on high-density screens.
class ImageTarget : public PainterTarget {
public:
    // widthPx, heightPx in logical pixels.
    ImageTarget(int widthPx, int heightPx, double devicePixelRatio = 1.0, double logicalDpi = 96.0);
    ~ImageTarget() override;

    // New size in logical pixels; the drawing that fits is kept.
    void setSize(int widthPx, int heightPx);
    void clear() override;
    // The image; the painter is flushed first.
    const QImage& image();

    double deviceWidth() const override { return widthPx; }
    double deviceHeight() const override { return heightPx; }
    double dpiX() const override { return dpi; }
    double dpiY() const override { return dpi; }

protected:
    QPainter& painter() override;
    bool keepsTextLayouts() const override { return true; }
    QPaintDevice* metricsDevice() const override;

private:
    QImage makeImage(int w, int h) const;
    void endPainter();

    int widthPx;
    int heightPx;
    double ratio;
    double dpi;
    QImage picture;
    std::optional<QPainter> active;
};
