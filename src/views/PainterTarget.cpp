#include "PainterTarget.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

namespace {

constexpr qsizetype kMaxKeptLayouts = 4000;

// A cosmetic pen's outline on a picture costs some fifty times its four sides as one-pixel
// fills, which give the same pixels where the outline lies within the picture and spans two
// pixels each way; elsewhere (clipped or thin outlines, paper, see-through colours) the pen
// draws it. False when the pen is to draw it.
bool outlineAsFills(QPainter& p, const QRectF& rect, const QColor& colour)
{
    const QPaintDevice* device = p.device();
    if (device->devType() != QInternal::Image || colour.alpha() != 255 || p.hasClipping() ||
        p.testRenderHint(QPainter::Antialiasing) || !p.transform().isIdentity())
        return false;
    const double ratio = device->devicePixelRatioF();
    const QRectF whole(0, 0, device->width() / ratio, device->height() / ratio);
    if (!whole.contains(rect) || rect.width() * ratio < 2 || rect.height() * ratio < 2)
        return false;
    // The pen takes the device pixel each edge falls in.
    const double px = 1 / ratio;
    auto pixel = [ratio](double v) { return std::floor(v * ratio) / ratio; };
    const double l = pixel(rect.left()), t = pixel(rect.top()), r = pixel(rect.right()), b = pixel(rect.bottom());
    p.fillRect(QRectF(QPointF(l, t), QPointF(r + px, t + px)), colour);
    p.fillRect(QRectF(QPointF(l, b), QPointF(r + px, b + px)), colour);
    p.fillRect(QRectF(QPointF(l, t + px), QPointF(l + px, b)), colour);
    p.fillRect(QRectF(QPointF(r, t + px), QPointF(r + px, b)), colour);
    return true;
}

// A fill. On a picture it is the painter's own fill. On paper (a PDF, a printer) a fill
// that changes the painter's pen and brush writes them out again before and after it:
// tens of thousands of bars in a colour each wrote each bar's colour twice over. There the
// rectangle is drawn with the brush set only when its colour changes, which covers the same
// area in the same colour.
void fill(QPainter& p, const QRectF& rect, const QColor& colour)
{
    if (p.device()->devType() == QInternal::Image) {
        p.fillRect(rect, colour);
        return;
    }
    if (p.pen().style() != Qt::NoPen)
        p.setPen(Qt::NoPen);
    if (p.brush().style() != Qt::SolidPattern || p.brush().color() != colour)
        p.setBrush(colour);
    p.drawRect(rect);
}

}

void PainterTarget::drawLinePx(double x1, double y1, double x2, double y2, const QColor& colour)
{
    QPainter& p = painter();
    if (!p.isActive())
        return;
    if (x1 == x2 || y1 == y2) {
        // Axis-aligned lines (grids, frames) as one-device-pixel fills: the same pixels as a
        // cosmetic pen, at a fraction of the cost.
        const double thin = 1.0 / std::max(1.0, p.device()->devicePixelRatioF());
        const QRectF rect(QPointF(std::min(x1, x2), std::min(y1, y2)),
                          QPointF(std::max(x1, x2) + (x1 == x2 ? thin : 0), std::max(y1, y2) + (y1 == y2 ? thin : 0)));
        fill(p, rect, colour);
        if (tracksDrawing())
            drew(rect);
        return;
    }
    p.setPen(QPen(colour, 0));
    p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
    if (tracksDrawing())
        drew(withPen(QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized(), p.pen()));
}

void PainterTarget::drawRectPx(double x1, double y1, double x2, double y2, const QColor& colour, bool filled)
{
    QPainter& p = painter();
    if (!p.isActive())
        return;
    const QRectF rect(QPointF(std::min(x1, x2), std::min(y1, y2)), QPointF(std::max(x1, x2), std::max(y1, y2)));
    if (filled) {
        fill(p, rect, colour);
        if (tracksDrawing())
            drew(rect);
    } else if (outlineAsFills(p, rect, colour)) {
        if (tracksDrawing())
            drew(rect);
    } else {
        p.setPen(QPen(colour, 0));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect);
        if (tracksDrawing())
            drew(withPen(rect, p.pen()));
    }
}

void PainterTarget::drawPolygonPx(const QPolygonF& corners, const QColor& colour)
{
    QPainter& p = painter();
    if (!p.isActive())
        return;
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(corners);
    p.setBrush(Qt::NoBrush);
    if (tracksDrawing())
        drew(corners.boundingRect());
}

QRectF PainterTarget::withPen(const QRectF& shape, const QPen& pen)
{
    // A cosmetic pen is one device pixel wide: the target's rounding outwards takes it in.
    // A wider one reaches half its width out, and its square caps and miter joins up to
    // the miter limit (at least the diagonal of a square) times that.
    if (pen.isCosmetic() || pen.widthF() <= 0)
        return shape;
    const double reach = pen.widthF() / 2 * std::max(2.0, pen.miterLimit());
    return shape.adjusted(-reach, -reach, reach, reach);
}

PainterTarget::LaidOut& PainterTarget::layout(const QString& text, const QFont& font)
{
    // Kept per font: the file views change between a bold, a larger and the plain font many
    // times a render, and starting over at each change would shape every text again.
    if (!layouts || font != layoutFont) {
        if (keptLayouts > kMaxKeptLayouts) {
            layoutsByFont.clear();
            keptLayouts = 0;
        }
        layoutFont = font;
        layouts = &layoutsByFont[font.key()];
    }
    auto it = layouts->find(text);
    if (it == layouts->end()) {
        QStaticText laidOut(text);
        laidOut.setTextFormat(Qt::PlainText);
        laidOut.setPerformanceHint(QStaticText::AggressiveCaching);
        laidOut.prepare(QTransform(), font);
        it = layouts->insert(text, LaidOut{laidOut, QRectF()});
        ++keptLayouts;
    }
    return *it;
}

void PainterTarget::drawTextPx(double x, double y, const QString& text, const QFont& font, const QColor& colour)
{
    QPainter& p = painter();
    // A device that refused the painter (a print job that could not start) draws nothing.
    if (!p.isActive())
        return;
    p.setFont(font);
    p.setPen(colour);
    if (keepsTextLayouts()) {
        LaidOut& laidOut = layout(text, font);
        p.drawStaticText(QPointF(x, y), laidOut.text);
        if (tracksDrawing()) {
            if (laidOut.ink.isNull())
                laidOut.ink = inkOf(text, font) | QRectF(QPointF(0, 0), laidOut.text.size());
            drew(laidOut.ink.translated(x, y));
        }
        return;
    }
    const QFontMetricsF metrics(font, p.device());
    p.drawText(QPointF(x, y + metrics.ascent()), text);
    if (tracksDrawing())
        drew(inkOf(text, font).translated(x, y));
}

QRectF PainterTarget::inkOf(const QString& text, const QFont& font)
{
    // The metrics' bounding rectangle covers at least the pixels the text covers, from its
    // baseline, overhanging glyphs included (the advances alone would miss them). Glyphs
    // drawn at another scale than measured (a high-density screen) may be hinted a little
    // wider: a pixel more each side.
    const QFontMetricsF metrics(font, painter().device());
    const QRectF ink = metrics.boundingRect(text).translated(0, metrics.ascent());
    return ink.adjusted(-1, -1, 1, 1);
}
