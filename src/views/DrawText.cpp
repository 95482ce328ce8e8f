#include "DrawText.h"

#include "DrawTarget.h"

#include <algorithm>
#include <cmath>

namespace {

// The font in a smaller size until the text fits the width.
void shrinkToFit(DrawTarget& target, const QString& text, double width)
{
    double size = target.fontSize();
    const double measured = target.textWidth(text);
    if (measured <= width || measured <= 0)
        return;
    size = std::floor(2 * size * width / measured) / 2;
    target.setFontSize(std::max(1.0, size));
    while (size > 1 && target.textWidth(text) > width)
        target.setFontSize(size -= 0.5);
}

// The text at (x, y), in a smaller size when wider than `width`; the font's size stays.
void printFitted(DrawTarget& target, double x, double y, double width, const QString& text)
{
    const double size = target.fontSize();
    shrinkToFit(target, text, width);
    target.setCurrent(x, y);
    target.print(text);
    target.setFontSize(size);
}

}

void DrawText(DrawTarget& target, double x1, double y1, double x2, double y2, const QString& textToWrite,
              const QString& blockAround)
{
    const QString text = QStringLiteral(" ") + textToWrite;
    if (blockAround != QLatin1String("B")) {
        target.setCurrent(x1, y1);
        target.print(text);
        return;
    }
    target.box(x1, y1, x2, y2);
    printFitted(target, x1, y1, std::abs(x2 - x1), text);
}

void DrawTextWithin(DrawTarget& target, double x, double y, double right, const QString& textToWrite)
{
    printFitted(target, x, y, right - x, QStringLiteral(" ") + textToWrite);
}
