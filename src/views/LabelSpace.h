#pragma once
#include <QRectF>
#include <QString>
#include <vector>

class DrawTarget;

// The labels of one drawing, so that no text is printed over another: a label is left out
// unless at least one blank's width stays free between it and every label already placed.
// Positions are in the target's scale, which must not change while the space is in use.
class LabelSpace {
public:
    explicit LabelSpace(DrawTarget& target) : t(target) {}

    // Prints text with its top-left at (x, y), moved inside the scale's left and right edges,
    // when the place is free. Returns whether it was printed.
    bool print(double x, double y, const QString& text);
    // Marks an area as taken by a text drawn otherwise (a title).
    void reserve(double x, double y, const QString& text);

private:
    QRectF placeFor(double x, double y, const QString& text) const;
    bool isFree(const QRectF& area) const;

    DrawTarget& t;
    std::vector<QRectF> taken;
};
