/*
 * Turns pixel-level drawing calls into a list of ops that can be queried afterwards. Each drawing
 * override receives device pixels, maps them back through the scale in force at that moment and
 * appends one op, so a later change of scale or size leaves recorded coordinates as they were.
 * Text extents are measured against a one-pixel image that serves only to carry the resolution.
 */
#include "RecordingTarget.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

RecordingTarget::RecordingTarget(int w, int h, bool printer)
    : widthPx(std::max(1, w)), heightPx(std::max(1, h)), printerLike(printer), metrics(1, 1, QImage::Format_RGB32)
{
    // 96 dots per inch over 0.0254 m per inch gives 3779.5, rounded to 3780 because QImage takes
    // whole dots per metre.
    const int dotsPerMeter = int(std::lround(96 / 0.0254));
    metrics.setDotsPerMeterX(dotsPerMeter);
    metrics.setDotsPerMeterY(dotsPerMeter);
    resetScale();
}

void RecordingTarget::setSizePx(int w, int h)
{
    // The old size is read before it is overwritten, since deviceResized() is given it.
    const double oldW = widthPx, oldH = heightPx;
    widthPx = std::max(1, w);
    heightPx = std::max(1, h);
    deviceResized(oldW, oldH);
}

// Goes from pixels back to scale units: with a scale from 0 to 200 on a device 1920 px wide, pixel
// 960 becomes 100. The constructor and setSizePx() keep the size at 1 or more, so the division is
// never by zero.
double RecordingTarget::fromPxX(double px) const { return scaleLeft() + px * scaleWidth() / deviceWidth(); }
double RecordingTarget::fromPxY(double py) const { return scaleTop() + py * scaleHeight() / deviceHeight(); }

RecordingTarget::Op RecordingTarget::shape(Op::Kind kind, double x1, double y1, double x2, double y2) const
{
    Op op;
    op.kind = kind;
    op.x1 = fromPxX(x1);
    op.y1 = fromPxY(y1);
    op.x2 = fromPxX(x2);
    op.y2 = fromPxY(y2);
    return op;
}

void RecordingTarget::drawLinePx(double x1, double y1, double x2, double y2, const QColor& colour)
{
    Op op = shape(Op::Line, x1, y1, x2, y2);
    op.colour = colour;
    ops.push_back(op);
}

void RecordingTarget::drawRectPx(double x1, double y1, double x2, double y2, const QColor& colour, bool filled)
{
    Op op = shape(filled ? Op::Fill : Op::Box, x1, y1, x2, y2);
    op.colour = colour;
    ops.push_back(op);
}

void RecordingTarget::drawTextPx(double x, double y, const QString& text, const QFont& font, const QColor& colour)
{
    // The text's own extent: its advance wide and its font's height tall.
    const QFontMetricsF measured(font, &metrics);
    Op op = shape(Op::Text, x, y, x + measured.horizontalAdvance(text), y + measured.height());
    op.text = text;
    op.colour = colour;
    op.bold = font.bold();
    op.fontSize = font.pointSizeF();
    ops.push_back(op);
}

void RecordingTarget::drawPolygonPx(const QPolygonF& corners, const QColor& colour)
{
    const QRectF bounds = corners.boundingRect();
    Op op = shape(Op::Triangle, bounds.left(), bounds.top(), bounds.right(), bounds.bottom());
    for (const QPointF& corner : corners)
        op.corners << QPointF(fromPxX(corner.x()), fromPxY(corner.y()));
    op.colour = colour;
    ops.push_back(op);
}

QPaintDevice* RecordingTarget::metricsDevice() const { return const_cast<QImage*>(&metrics); }

std::vector<QString> RecordingTarget::texts() const
{
    std::vector<QString> result;
    for (const Op& op : ops)
        if (op.kind == Op::Text)
            result.push_back(op.text);
    return result;
}

// The pointer leads into the op list itself, so use it before the next drawing call or reset().
const RecordingTarget::Op* RecordingTarget::findText(const QString& text) const
{
    const auto it = std::find_if(ops.begin(), ops.end(), [&](const Op& op) { return op.kind == Op::Text && op.text == text; });
    return it == ops.end() ? nullptr : &*it;
}

std::vector<RecordingTarget::Op> RecordingTarget::ofKind(Op::Kind kind) const
{
    std::vector<Op> result;
    std::copy_if(ops.begin(), ops.end(), std::back_inserter(result), [&](const Op& op) { return op.kind == kind; });
    return result;
}
