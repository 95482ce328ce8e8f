#include "LiveColumns.h"

#include "DrawTarget.h"

#include <algorithm>

namespace {

// A digit each side: the frame and margins of a box, which grow with its font.
double boxPadding(const DrawTarget& t) { return t.textWidth(QStringLiteral("0")); }

}

double LiveColumns::boxFor(const DrawTarget& target, const QString& sample)
{
    return target.textWidth(sample) + 2 * boxPadding(target);
}

double LiveColumns::nameBoxWidth(const DrawTarget& target) { return boxFor(target, QStringLiteral("0000000000")); }

double LiveColumns::headerEndIn(const DrawTarget& target, double boxLeft, double boxWidth)
{
    return boxLeft + boxWidth - boxPadding(target);
}

LiveColumns LiveColumns::layOut(const DrawTarget& t, const Widest& widest)
{
    const double CW = t.textWidth(QStringLiteral("W"));
    const double gap = 3 * t.textWidth(QStringLiteral(" "));
    // A box under a header holds the header too, inside its padding.
    auto boxUnder = [&](const QString& header, const QString& sample) {
        return std::max(boxFor(t, sample), boxFor(t, header));
    };
    LiveColumns c;
    c.port = CW;
    c.serial = c.port + widest.port + gap;
    c.status = c.serial + widest.serial + gap;
    c.name = c.status + widest.status + gap;
    c.nameWidth = nameBoxWidth(t);
    c.currentEnd = c.name + c.nameWidth + gap + widest.current;
    c.totalEnd = c.currentEnd + gap + widest.total;
    c.volt = c.totalEnd + gap;
    c.voltWidth = boxUnder(QStringLiteral("Volt"), QStringLiteral("000"));
    c.pf = c.volt + c.voltWidth;
    c.pfWidth = boxUnder(QStringLiteral("PF"), QStringLiteral("0.00"));
    c.scaleLeft = c.pf + c.pfWidth + CW;
    // Label j reaches from its digits' width left of its mark to two blanks right of it, and
    // a blank keeps labels apart.
    c.leastScale = 2 * (t.textWidth(QStringLiteral(" 60 ")) + t.textWidth(QStringLiteral(" ")));
    c.margin = CW;
    return c;
}
