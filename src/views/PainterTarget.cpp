#include "PainterTarget.h"

#include <QFontMetricsF>
#include <algorithm>

namespace {
constexpr qsizetype kMaxKeptLayouts = 4000;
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
        p.fillRect(rect, colour);
        return;
    }
    p.setPen(QPen(colour, 0));
    p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void PainterTarget::drawRectPx(double x1, double y1, double x2, double y2, const QColor& colour, bool filled)
{
    QPainter& p = painter();
    if (!p.isActive())
        return;
    const QRectF rect(QPointF(std::min(x1, x2), std::min(y1, y2)), QPointF(std::max(x1, x2), std::max(y1, y2)));
    if (filled) {
        p.fillRect(rect, colour);
    } else {
        p.setPen(QPen(colour, 0));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect);
    }
}

const QStaticText& PainterTarget::layout(const QString& text, const QFont& font)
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
        it = layouts->insert(text, laidOut);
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
        p.drawStaticText(QPointF(x, y), layout(text, font));
        return;
    }
    const QFontMetricsF metrics(font, p.device());
    p.drawText(QPointF(x, y + metrics.ascent()), text);
}
