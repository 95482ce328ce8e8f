#include "LabelSpace.h"

#include "DrawTarget.h"

#include <algorithm>

QRectF LabelSpace::placeFor(double x, double y, const QString& text) const
{
    const double width = t.textWidth(text);
    const double right = t.scaleLeft() + t.scaleWidth();
    x = std::max(t.scaleLeft(), std::min(x, right - width));
    return {x, y, width, t.textHeight(text)};
}

bool LabelSpace::isFree(const QRectF& area) const
{
    const double blank = t.textWidth(QStringLiteral(" "));
    const QRectF spaced = area.adjusted(-blank, 0, blank, 0);
    return std::none_of(taken.begin(), taken.end(), [&](const QRectF& r) { return r.intersects(spaced); });
}

bool LabelSpace::print(double x, double y, const QString& text)
{
    const QRectF area = placeFor(x, y, text);
    if (!isFree(area))
        return false;
    taken.push_back(area);
    t.setCurrent(area.left(), y);
    t.print(text);
    return true;
}

void LabelSpace::reserve(double x, double y, const QString& text) { taken.push_back(placeFor(x, y, text)); }
