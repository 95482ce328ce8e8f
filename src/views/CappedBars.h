#pragma once
#include <QColor>
#include <limits>

class DrawTarget;

// Bars that must stay inside their room, from x = left to right and from a ceiling down to a
// base line (y grows downwards). A bar that would rise above the ceiling is cut there and
// marked with a small triangle at its top, so that it is not read as a bar of the ceiling's
// value; one that would reach below the base line stops at it. A mark that would touch the
// mark before it is left out: a run of cut bars shows a row of marks.
class CappedBars {
public:
    // backdrop: the colour the bars stand on.
    CappedBars(DrawTarget& target, double left, double right, double ceiling, double base, const QColor& backdrop);

    // A bar (or a segment of a stack) from y = from up to y = to, over x1..x2; bars are
    // drawn from left to right.
    void draw(double x1, double x2, double from, double to, const QColor& colour);

private:
    void mark(double x1, double x2, const QColor& barColour);

    DrawTarget& t;
    double left, right, ceiling, base;
    QColor backdrop;
    double markWidth, markHeight;
    double lastMarkRight = -std::numeric_limits<double>::infinity();
};
