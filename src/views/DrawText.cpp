#include "DrawText.h"

#include "DrawTarget.h"

void DrawText(DrawTarget& target, double x1, double y1, double x2, double y2, const QString& textToWrite,
              const QString& blockAround)
{
    if (blockAround == QLatin1String("B"))
        target.box(x1, y1, x2, y2);
    target.setCurrent(x1, y1);
    target.print(QStringLiteral(" ") + textToWrite);
}
