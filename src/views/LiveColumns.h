#pragma once
#include <QString>

class DrawTarget;

// Where the live port table's columns stand, laid out in the target's font: a text column is
// as wide as its widest text (its header among them), a box as wide as the values it takes,
// and three blanks keep neighbours apart; the current scale follows the last box. x in the
// target's units from the picture's left edge.
struct LiveColumns {
    // The widest text of each text column, its header included.
    struct Widest {
        double port = 0, serial = 0, status = 0, current = 0, total = 0;
    };

    double port = 0, serial = 0, status = 0; // left edges of left-aligned columns
    double name = 0, nameWidth = 0;
    double currentEnd = 0, totalEnd = 0; // right edges of right-aligned columns
    double volt = 0, voltWidth = 0;
    double pf = 0, pfWidth = 0;
    double scaleLeft = 0;  // where the scale's 0 A stands
    double leastScale = 0; // the narrowest scale drawn: room for its 0, 30 and 60 labels
    double margin = 0;     // right of the scale's end

    static LiveColumns layOut(const DrawTarget& target, const Widest& widest);
    // A one-line box that holds `sample` (the widest value it takes) and its frame.
    static double boxFor(const DrawTarget& target, const QString& sample);
    // A name box, the logger's or a port's: ten characters.
    static double nameBoxWidth(const DrawTarget& target);
    // Where a header stands right-aligned over a box: its end as far in as the box's values.
    static double headerEndIn(const DrawTarget& target, double boxLeft, double boxWidth);

    double scaleEnd(double pictureWidth) const { return pictureWidth - margin; }
    // The narrowest picture that holds every column and the narrowest scale.
    double leastWidth() const { return scaleLeft + leastScale + margin; }
};
