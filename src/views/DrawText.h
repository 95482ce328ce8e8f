#pragma once
#include <QString>

class DrawTarget;

// Prints a blank and the text at (x1, y1), leaving the print position after it; with
// blockAround exactly "B" a box from (x1, y1) to (x2, y2) is drawn first, and a text wider
// than the box is printed in a smaller size of the font, so that boxes side by side never
// print over each other.
void DrawText(DrawTarget& target, double x1, double y1, double x2, double y2, const QString& textToWrite,
              const QString& blockAround);

// Prints a blank and the text at (x, y) as DrawText does, in a smaller size of the font when
// it would reach past `right`, so that it stays clear of what stands there.
void DrawTextWithin(DrawTarget& target, double x, double y, double right, const QString& textToWrite);

// The size of the target's font in which DrawText prints the text in a box `width` wide: the
// present size, or the largest half-point step below it at which the text fits.
double boxTextSize(DrawTarget& target, const QString& textToWrite, double width);
