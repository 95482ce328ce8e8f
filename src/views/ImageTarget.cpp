#include "ImageTarget.h"

#include <algorithm>
#include <cmath>
#include <cstring>

ImageTarget::ImageTarget(int w, int h, double devicePixelRatio, double logicalDpi)
    : widthPx(std::max(1, w)), heightPx(std::max(1, h)), ratio(devicePixelRatio > 0 ? devicePixelRatio : 1.0),
      dpi(logicalDpi > 0 ? logicalDpi : 96.0)
{
    picture = makeImage(widthPx, heightPx);
    resetScale();
}

ImageTarget::~ImageTarget() { endPainter(); }

QImage ImageTarget::makeImage(int w, int h) const
{
    QImage image(int(std::ceil(w * ratio)), int(std::ceil(h * ratio)), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    const int dotsPerMeter = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    return image;
}

void ImageTarget::endPainter()
{
    if (active) {
        active->end();
        active.reset();
    }
}

void ImageTarget::setSize(int w, int h)
{
    w = std::clamp(w, 1, 32000);
    h = std::clamp(h, 1, 32000);
    if (w == widthPx && h == heightPx)
        return;
    endPainter();
    // Row by row: the part that fits is copied, the rest is white. Views resize the
    // picture in every render, so this avoids a full fill and a composed draw.
    QImage resized(int(std::ceil(w * ratio)), int(std::ceil(h * ratio)), QImage::Format_RGB32);
    resized.setDevicePixelRatio(ratio);
    resized.setDotsPerMeterX(picture.dotsPerMeterX());
    resized.setDotsPerMeterY(picture.dotsPerMeterY());
    const int rows = std::min(picture.height(), resized.height());
    const size_t kept = size_t(std::min(picture.width(), resized.width())) * 4;
    const size_t line = size_t(resized.width()) * 4;
    for (int y = 0; y < resized.height(); ++y) {
        uchar* to = resized.scanLine(y);
        const size_t copied = y < rows ? kept : 0;
        if (copied)
            std::memcpy(to, picture.constScanLine(y), copied);
        std::memset(to + copied, 0xFF, line - copied);
    }
    const double oldW = widthPx, oldH = heightPx;
    widthPx = w;
    heightPx = h;
    picture = resized;
    deviceResized(oldW, oldH);
}

void ImageTarget::clear()
{
    endPainter();
    picture.fill(Qt::white);
}

const QImage& ImageTarget::image()
{
    endPainter();
    return picture;
}

QPainter& ImageTarget::painter()
{
    if (!active) {
        active.emplace(&picture);
        active->setRenderHint(QPainter::TextAntialiasing);
    }
    return *active;
}

QPaintDevice* ImageTarget::metricsDevice() const { return const_cast<QImage*>(&picture); }
