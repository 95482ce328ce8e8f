#include "PainterTarget.h"

#include <QFontMetricsF>
#include <algorithm>

void PainterTarget::drawLinePx(double x1, double y1, double x2, double y2, const QColor& colour)
{
    QPainter& p = painter();
    p.setPen(QPen(colour, 0));
    p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void PainterTarget::drawRectPx(double x1, double y1, double x2, double y2, const QColor& colour, bool filled)
{
    QPainter& p = painter();
    const QRectF rect(QPointF(std::min(x1, x2), std::min(y1, y2)), QPointF(std::max(x1, x2), std::max(y1, y2)));
    if (filled) {
        p.fillRect(rect, colour);
    } else {
        p.setPen(QPen(colour, 0));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect);
    }
}

void PainterTarget::drawTextPx(double x, double y, const QString& text, const QFont& font, const QColor& colour)
{
    QPainter& p = painter();
    p.setFont(font);
    p.setPen(colour);
    const QFontMetricsF metrics(font, p.device());
    p.drawText(QPointF(x, y + metrics.ascent()), text);
}
