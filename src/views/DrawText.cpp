/*
 * Prints texts with a leading blank, shrinking the font where a limit on the width is given. Both
 * shrinking printers get their size from boxTextSize, which measures the same blank-prefixed text
 * they print, and set the target's former size again afterwards.
 */
#include "DrawText.h"

#include "DrawTarget.h"
#include "FontSteps.h"

#include <cmath>

namespace {

QString boxed(const QString& textToWrite) { return QStringLiteral(" ") + textToWrite; }

// Below a point a text is no longer a text; boxes side by side must still never overlap.
constexpr double kSmallestBoxText = 1;

}

double boxTextSize(DrawTarget& target, const QString& textToWrite, double width)
{
    const QString text = boxed(textToWrite);
    const double chosen = target.fontSize();
    const double size = FontSteps::largestFitting(chosen, kSmallestBoxText, [&](double points) {
        // Each probe changes the target's own font, because textWidth measures with that; the
        // chosen size is set again after the search.
        target.setFontSize(points);
        return target.textWidth(text) <= width;
    });
    target.setFontSize(chosen);
    return size;
}

void DrawText(DrawTarget& target, double x1, double y1, double x2, double y2, const QString& textToWrite,
              const QString& blockAround)
{
    const QString text = boxed(textToWrite);
    if (blockAround != QLatin1String("B")) {
        target.setCurrent(x1, y1);
        target.print(text);
        return;
    }
    target.box(x1, y1, x2, y2);
    const double size = target.fontSize();
    // The corners may come in either order, hence the absolute width.
    target.setFontSize(boxTextSize(target, textToWrite, std::abs(x2 - x1)));
    // Drawing the box moved the print position to its far corner, so it is set only now.
    target.setCurrent(x1, y1);
    target.print(text);
    target.setFontSize(size);
}

void DrawTextWithin(DrawTarget& target, double x, double y, double right, const QString& textToWrite)
{
    const double size = target.fontSize();
    target.setFontSize(boxTextSize(target, textToWrite, right - x));
    target.setCurrent(x, y);
    target.print(boxed(textToWrite));
    target.setFontSize(size);
}
