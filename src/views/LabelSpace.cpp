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
    lastPrinted = area;
    t.setCurrent(area.left(), y);
    t.print(text);
    return true;
}

void LabelSpace::reserve(double x, double y, const QString& text) { taken.push_back(placeFor(x, y, text)); }

qint64 LabelSpace::nextFreeStep(double y, double printedAnchor, qint64 from, qint64 end,
                                const std::function<double(qint64)>& anchorOf) const
{
    if (from >= end || !lastPrinted || lastPrinted->top() != y)
        return from;
    // Every label of the line has the last one's height (a target's text height is the
    // font's), every one a width above 0, and a blank keeps them apart.
    const double blank = t.textWidth(QStringLiteral(" "));
    const QRectF& last = *lastPrinted;
    if (!(blank > 0) || !(t.scaleWidth() > 0) || !(last.width() > 0) || last.height() != t.textHeight())
        return from;
    // A label whose anchor lies past the printed one's but short of a blank beyond its far
    // edge starts within a blank of that edge and reaches past its near one: they meet,
    // wherever the scale's edges push either of them.
    const double first = anchorOf(from);
    if (!(first > printedAnchor) && !(first < printedAnchor))
        return from;
    const bool rising = first > printedAnchor;
    auto crowded = [&](double anchor) { return rising ? anchor - blank < last.right() : anchor + blank > last.left(); };
    // The crowded steps come first: find where they end by halving.
    qint64 low = from, high = end;
    while (low < high) {
        const qint64 middle = low + (high - low) / 2;
        if (crowded(anchorOf(middle)))
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

qint64 LabelSpace::printAlong(double y, qint64 count, Anchor anchor, const std::function<double(qint64)>& anchorOf,
                              const std::function<QString(qint64)>& textOf)
{
    qint64 printed = 0;
    for (qint64 k = 0; k < count;) {
        const QString text = textOf(k);
        const double at = anchorOf(k);
        const double x = anchor == Anchor::Middle ? at - t.textWidth(text) / 2 : at;
        if (print(x, y, text)) {
            ++printed;
            k = nextFreeStep(y, at, k + 1, count, anchorOf);
        } else {
            ++k;
        }
    }
    return printed;
}
