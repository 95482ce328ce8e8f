#include "CappedBars.h"

#include "DrawTarget.h"

#include <algorithm>

// A room squeezed to nothing (a key that took the whole page) is an empty one, never a
// ceiling below its base line.
CappedBars::CappedBars(DrawTarget& target, double l, double r, double c, double b, const QColor& behind)
    : t(target), left(l), right(r), ceiling(std::min(c, b)), base(b), backdrop(behind)
{
    // About a letter wide and half a line high, in whatever scale the target has now.
    markWidth = t.textWidth(QStringLiteral("X"));
    markHeight = std::min(0.5 * t.textHeight(), base - ceiling);
}

void CappedBars::draw(double x1, double x2, double from, double to, const QColor& colour)
{
    const auto inRoom = [&](double y) { return std::clamp(y, ceiling, base); };
    const double shownFrom = inRoom(from), shownTo = inRoom(to);
    // An empty bar is still drawn (on its base line); one wholly outside the room is not.
    if (shownFrom != shownTo || from == to)
        t.fillBox(x1, shownFrom, x2, shownTo, colour);
    if (to < ceiling)
        mark(x1, x2, colour);
}

void CappedBars::mark(double x1, double x2, const QColor& barColour)
{
    const double half = markWidth / 2;
    const double middle = std::clamp((x1 + x2) / 2, left + half, std::max(left + half, right - half));
    if (middle - half < lastMarkRight)
        return;
    lastMarkRight = middle + half;
    // Dark on light, light on dark: over a bar at least as wide as the mark, else over what
    // the bars stand on.
    const QColor& under = x2 - x1 >= markWidth ? barColour : backdrop;
    const QColor colour = under.lightness() < 128 ? QColor(Qt::white) : QColor(Qt::black);
    t.fillTriangle({middle - half, ceiling + markHeight}, {middle + half, ceiling + markHeight}, {middle, ceiling}, colour);
}
