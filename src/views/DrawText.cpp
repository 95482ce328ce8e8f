#include "DrawText.h"

#include "DrawTarget.h"

#include <algorithm>
#include <cmath>

namespace {

// A box's text in a smaller size of the font until it fits the box's width.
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
    const double size = target.fontSize();
    shrinkToFit(target, text, std::abs(x2 - x1));
    target.setCurrent(x1, y1);
    target.print(text);
    target.setFontSize(size);
}
