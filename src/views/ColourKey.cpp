/*
 * Sets a colour key in rows. Both height() and draw() run layout(), the first with a callback that
 * does nothing, so the height reserved matches the rows drawn as long as the font and the two
 * edges stay the same.
 */
#include "ColourKey.h"

#include "DrawTarget.h"

namespace {
// The box before a text is as wide as a digit and 60 % of a line high.
double boxWidth(const DrawTarget& t) { return t.textWidth(QStringLiteral("0")); }
}

template <typename Place>
int ColourKey::layout(const DrawTarget& t, double x1, double x2, Place place) const
{
    const double blank = t.textWidth(QStringLiteral(" "));
    int row = 0;
    double x = x1;
    for (const Entry& entry : entries) {
        const double width = boxWidth(t) + blank + t.textWidth(entry.text);
        // An entry wider than a whole row stays at the row's start and runs past x2; without x >
        // x1 it would leave an empty row above it.
        if (x > x1 && x + width > x2) {
            ++row;
            x = x1;
        }
        place(entry, x, row);
        x += width + 3 * blank;
    }
    return entries.empty() ? 0 : row + 1;
}

double ColourKey::height(const DrawTarget& t, double x1, double x2) const
{
    return layout(t, x1, x2, [](const Entry&, double, int) {}) * t.textHeight();
}

void ColourKey::draw(DrawTarget& t, double x1, double x2, double top) const
{
    const QColor text = t.foreground();
    const double LH = t.textHeight();
    const double blank = t.textWidth(QStringLiteral(" "));
    layout(t, x1, x2, [&](const Entry& entry, double x, int row) {
        const double y = top + row * LH;
        t.fillBox(x, y + 0.2 * LH, x + boxWidth(t), y + 0.8 * LH, entry.colour);
        t.setForeground(entry.colour);
        t.setCurrent(x + boxWidth(t) + blank, y);
        t.print(entry.text);
        t.setForeground(text);
    });
}
