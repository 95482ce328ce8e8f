/*
 * Turns drawing calls in user units into calls of the subclass's pixel primitives. The scale's
 * left, top, width and height span the whole device, and coordinates are converted at the moment
 * of drawing, so a later scale change leaves earlier output alone. Text is measured in device
 * pixels, cached by font and converted back to units on each request. Printing, lines and boxes
 * also move the print position, which the next print starts from.
 */
#include "DrawTarget.h"

#include "common/SettingsSchema.h"

#include <QFontMetricsF>
#include <QPaintDevice>

DrawTarget::DrawTarget()
{
    // The settings' first-start font until a render sets the chosen one.
    font.setFamily(SettingsSchema::defaultText(Setting::FontName));
    font.setPointSizeF(SettingsSchema::defaultText(Setting::FontSize).toDouble());
}

// At 96 DPI a pixel is 15 twips, so a device 800 pixels wide gets a width of 12000. The print
// position is not reset.
void DrawTarget::resetScale()
{
    left = 0;
    top = 0;
    width = deviceWidth() * twipsPerPixelX();
    height = deviceHeight() * twipsPerPixelY();
    // toPxX and toPxY divide by these, so a device without a size still needs an extent above
    // zero.
    if (width <= 0)
        width = 1;
    if (height <= 0)
        height = 1;
}

// Only a zero extent is replaced; a negative one is kept and mirrors its axis.
void DrawTarget::setScale(double l, double t, double w, double h)
{
    left = l;
    top = t;
    width = w == 0 ? 1 : w;
    height = h == 0 ? 1 : h;
}

void DrawTarget::setHorizontalScale(double l, double w)
{
    left = l;
    width = w == 0 ? 1 : w;
}

// Call it once deviceWidth() and deviceHeight() report the new size: a width of 12000 over 800
// pixels becomes 15000 over 1000. An old size of zero gives no ratio, so that extent stays.
void DrawTarget::deviceResized(double oldWidthPx, double oldHeightPx)
{
    // Units per pixel stay the same: a taller picture shows more of the same scale.
    if (oldWidthPx > 0)
        width = width * deviceWidth() / oldWidthPx;
    if (oldHeightPx > 0)
        height = height * deviceHeight() / oldHeightPx;
    if (width == 0)
        width = 1;
    if (height == 0)
        height = 1;
}

double DrawTarget::toPxX(double x) const { return (x - left) * deviceWidth() / width; }
double DrawTarget::toPxY(double y) const { return (y - top) * deviceHeight() / height; }

double DrawTarget::textWidth(const QString& text) const
{
    QHash<QString, double>& widthsPx = measures().widthsPx;
    auto it = widthsPx.constFind(text);
    if (it == widthsPx.constEnd()) {
        // Bounds the memory; clearing comes before the insert, so the iterator read below stays
        // valid.
        if (widthsPx.size() > 4000)
            widthsPx.clear();
        it = widthsPx.insert(text, QFontMetricsF(font, metricsDevice()).horizontalAdvance(text));
    }
    // Since the cache holds pixels, a change of scale needs no new measuring.
    return *it * width / deviceWidth();
}

double DrawTarget::textHeight(const QString&) const
{
    double& heightPx = measures().heightPx;
    if (heightPx < 0)
        heightPx = QFontMetricsF(font, metricsDevice()).height();
    return heightPx * height / deviceHeight();
}

DrawTarget::FontMeasures& DrawTarget::measures() const
{
    if (!current) {
        // The map is cleared only while `current` is null, so no pointer into it is left dangling.
        if (measuresByFont.size() > 64)
            measuresByFont.clear();
        current = &measuresByFont[font.key()];
    }
    return *current;
}

// Must follow each change of the font, or texts would be measured with the previous font's table.
void DrawTarget::fontChanged() { current = nullptr; }

void DrawTarget::print(const QString& text, bool endLine)
{
    drawTextPx(toPxX(curX), toPxY(curY), text, font, fore);
    if (endLine) {
        curY += textHeight(text);
        curX = left;
    } else {
        curX += textWidth(text);
    }
}

void DrawTarget::line(double x1, double y1, double x2, double y2) { line(x1, y1, x2, y2, fore); }

void DrawTarget::line(double x1, double y1, double x2, double y2, const QColor& colour)
{
    drawLinePx(toPxX(x1), toPxY(y1), toPxX(x2), toPxY(y2), colour);
    curX = x2;
    curY = y2;
}

void DrawTarget::box(double x1, double y1, double x2, double y2) { box(x1, y1, x2, y2, fore); }

void DrawTarget::box(double x1, double y1, double x2, double y2, const QColor& colour)
{
    drawRectPx(toPxX(x1), toPxY(y1), toPxX(x2), toPxY(y2), colour, false);
    curX = x2;
    curY = y2;
}

void DrawTarget::fillBox(double x1, double y1, double x2, double y2, const QColor& colour)
{
    drawRectPx(toPxX(x1), toPxY(y1), toPxX(x2), toPxY(y2), colour, true);
    curX = x2;
    curY = y2;
}

// Unlike lines and boxes, this leaves the print position where it was.
void DrawTarget::fillTriangle(const QPointF& a, const QPointF& b, const QPointF& c, const QColor& colour)
{
    QPolygonF corners;
    for (const QPointF& corner : {a, b, c})
        corners << QPointF(toPxX(corner.x()), toPxY(corner.y()));
    drawPolygonPx(corners, colour);
}

void DrawTarget::setFont(const QString& name, double pointSize)
{
    if (name != font.family()) {
        font.setFamily(name);
        fontChanged();
    }
    setFontSize(pointSize);
}

void DrawTarget::setFontSize(double pointSize)
{
    // A size outside this range is ignored and the present one stays; an equal size keeps the
    // measures in use.
    if (pointSize > 0 && pointSize < 1000 && pointSize != font.pointSizeF()) {
        font.setPointSizeF(pointSize);
        fontChanged();
    }
}

void DrawTarget::setBold(bool bold)
{
    if (bold != font.bold()) {
        font.setBold(bold);
        fontChanged();
    }
}
