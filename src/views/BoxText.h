#pragma once
#include <QString>
#include <QStringList>

class DrawTarget;

// A text set into a box of the width and height given (the target's units): in the target's
// font, or the largest half-point step below it, down to 6 pt, in which it fits on one
// line, as the window's boxes set their texts. A text too long even then wraps at that size
// onto the lines the box holds (a word wider than the box is broken), and what does not
// fit them is left out: a box's text never runs over its frame.
struct BoxText {
    double size = 0;
    QStringList lines;

    static BoxText fit(DrawTarget& target, const QString& text, double width, double height);
};
