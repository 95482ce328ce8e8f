#pragma once
#include "DrawnSpans.h"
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
    // Rows of pixels kept ready below the picture (logical pixels): growing into them
    // neither allocates nor copies. The store never shrinks while the width stays, so a
    // picture whose height changes at every render allocates only at its tallest.
    void reserveHeight(int heightPx);
    void clear() override;
    // The image; the painter is flushed first.
    const QImage& image();
    // Keeping where the picture is drawn (off at first: only the window compares pictures).
    void trackDrawing(bool on);
    // Outside these spans the picture is white: where it was drawn since clear(), in device
    // pixels. Everything while not tracking, and from the start of tracking to the next clear().
    const DrawnSpans& drawn() const { return drawnSpans; }

    double deviceWidth() const override { return widthPx; }
    double deviceHeight() const override { return heightPx; }
    double dpiX() const override { return dpi; }
    double dpiY() const override { return dpi; }

protected:
    QPainter& painter() override;
    bool keepsTextLayouts() const override { return true; }
    void drew(const QRectF& area) override;
    QPaintDevice* metricsDevice() const override;

private:
    // A store of `rows` device rows at `columns`, unfilled.
    QImage makeStore(int columns, int rows) const;
    // The picture over the first `rows` rows of the store.
    void showRows(int rows);
    int deviceRows(int h) const;
    void endPainter();

    int widthPx;
    int heightPx;
    double ratio;
    double dpi;
    QImage store;   // the pixels, at least as tall as the picture
    QImage picture; // the first rows of the store (or its own copy, once detached by a reader's copy)
    std::optional<QPainter> active;
    DrawnSpans drawnSpans;
};
