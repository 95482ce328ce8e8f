#include "ImageTarget.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>

ImageTarget::ImageTarget(int w, int h, double devicePixelRatio, double logicalDpi)
    : widthPx(std::max(1, w)), heightPx(std::max(1, h)), ratio(devicePixelRatio > 0 ? devicePixelRatio : 1.0),
      dpi(logicalDpi > 0 ? logicalDpi : 96.0)
{
    store = makeStore(int(std::ceil(widthPx * ratio)), deviceRows(heightPx));
    store.fill(Qt::white);
    showRows(store.height());
    drawnSpans.setWhole(picture.width(), picture.height());
    resetScale();
}

ImageTarget::~ImageTarget() { endPainter(); }

int ImageTarget::deviceRows(int h) const { return int(std::ceil(h * ratio)); }

namespace {

constexpr size_t kHugePage = size_t(2) << 20;

void freeMemory(void* memory) { std::free(memory); }

// An unfilled RGB32 image. One of many megabytes gets its memory in huge pages where the
// system offers them: making a tall picture white then costs a few page faults instead of
// thousands, which were most of its time.
QImage newImage(int columns, int rows)
{
    const size_t line = size_t(columns) * 4;
    const size_t bytes = line * size_t(rows);
    if (bytes >= kHugePage) {
        const size_t whole = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        if (void* memory = std::aligned_alloc(kHugePage, whole)) {
#ifdef MADV_HUGEPAGE
            madvise(memory, whole, MADV_HUGEPAGE);
#endif
            QImage image(static_cast<uchar*>(memory), columns, rows, qsizetype(line), QImage::Format_RGB32, freeMemory,
                         memory);
            if (!image.isNull())
                return image;
            std::free(memory);
        }
    }
    return QImage(columns, rows, QImage::Format_RGB32);
}

uchar* rowOf(const QImage& store, int y) { return const_cast<uchar*>(store.constScanLine(y)); }
void release(void* keeper) { delete static_cast<QImage*>(keeper); }

}

QImage ImageTarget::makeStore(int columns, int rows) const
{
    QImage image = newImage(columns, rows);
    const int dotsPerMeter = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
}

void ImageTarget::showRows(int rows)
{
    // The store's pixels live on while any copy of the picture does (a reader's copy stays
    // valid after the store is replaced). Written through constBits: the keeper shares them.
    auto* keeper = new QImage(store);
    picture = QImage(rowOf(store, 0), store.width(), rows, store.bytesPerLine(), store.format(), release, keeper);
    picture.setDevicePixelRatio(ratio);
    picture.setDotsPerMeterX(store.dotsPerMeterX());
    picture.setDotsPerMeterY(store.dotsPerMeterY());
}

void ImageTarget::endPainter()
{
    if (active) {
        active->end();
        active.reset();
    }
}

void ImageTarget::reserveHeight(int h)
{
    const int rows = deviceRows(std::clamp(h, 1, 32000));
    if (rows <= store.height())
        return;
    endPainter();
    QImage larger = makeStore(store.width(), rows);
    for (int y = 0; y < std::min(picture.height(), rows); ++y)
        std::memcpy(larger.scanLine(y), picture.constScanLine(y), size_t(picture.bytesPerLine()));
    store = larger;
    showRows(picture.height());
}

void ImageTarget::setSize(int w, int h)
{
    w = std::clamp(w, 1, 32000);
    h = std::clamp(h, 1, 32000);
    if (w == widthPx && h == heightPx)
        return;
    endPainter();
    const int columns = int(std::ceil(w * ratio));
    const int rows = deviceRows(h);
    const int kept = std::min(picture.height(), rows);
    // Within the store only the rows that join are made white. Else (another width, a taller
    // picture, or a picture shared with a reader's copy) a new store gets the part that fits.
    const bool inStore = picture.isDetached() && picture.constBits() == store.constBits();
    if (columns != store.width() || rows > store.height() || !inStore) {
        QImage larger = makeStore(columns, std::max(rows, columns == store.width() ? store.height() : 0));
        const size_t bytes = size_t(std::min(picture.width(), columns)) * 4;
        const size_t line = size_t(larger.bytesPerLine());
        for (int y = 0; y < kept; ++y) {
            std::memcpy(larger.scanLine(y), picture.constScanLine(y), bytes);
            std::memset(larger.scanLine(y) + bytes, 0xFF, line - bytes);
        }
        store = larger;
    }
    for (int y = kept; y < rows; ++y)
        std::memset(rowOf(store, y), 0xFF, size_t(store.bytesPerLine()));
    showRows(rows);
    if (tracksDrawing())
        drawnSpans.resize(columns, rows);
    else
        drawnSpans.setWhole(columns, rows);
    const double oldW = widthPx, oldH = heightPx;
    widthPx = w;
    heightPx = h;
    deviceResized(oldW, oldH);
}

void ImageTarget::clear()
{
    endPainter();
    picture.fill(Qt::white);
    if (tracksDrawing())
        drawnSpans.reset(picture.width(), picture.height());
}

void ImageTarget::trackDrawing(bool on)
{
    setTracksDrawing(on);
    drawnSpans.setWhole(picture.width(), picture.height());
}

void ImageTarget::drew(const QRectF& area)
{
    // Outwards to whole pixels, and a pixel more each side: fills round their edges to the
    // nearest pixel and a thin line may fall on either side of its coordinate. Coordinates
    // are first held to just beyond the picture (a huge one must not overflow the rounding),
    // and one that is not a number counts as reaching the picture's edge.
    const auto pixel = [&](double v, double edge, double size) {
        return std::isnan(v) ? edge : std::clamp(v * ratio, -2.0, size + 2.0);
    };
    const double w = picture.width(), h = picture.height();
    const int left = int(std::floor(pixel(area.left(), 0, w))) - 1;
    const int top = int(std::floor(pixel(area.top(), 0, h))) - 1;
    const int right = int(std::ceil(pixel(area.right(), w, w))) + 1;
    const int bottom = int(std::ceil(pixel(area.bottom(), h, h))) + 1;
    drawnSpans.add(QRect(left, top, right - left, bottom - top));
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
