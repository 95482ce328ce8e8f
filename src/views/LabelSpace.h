#pragma once
#include <QRectF>
#include <QString>
#include <functional>
#include <optional>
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

    // The labels of one line, one per step k = 0..count-1 (the days of a time axis), tried
    // in step order: step k's text is textOf(k), asked for with its left edge or its middle
    // at anchorOf(k); the anchors rise or fall from step to step. A step that
    // comes within a blank of the label printed last is left out whatever its text says, so
    // only the texts of the steps that may get a label are made. Returns how many were printed.
    enum class Anchor { Left, Middle };
    qint64 printAlong(double y, qint64 count, Anchor anchor, const std::function<double(qint64)>& anchorOf,
                      const std::function<QString(qint64)>& textOf);
    // For such a line walked by the caller: after the label of the step anchored at
    // `printedAnchor` was printed, the first of the steps from..end-1 whose label may be
    // printed. Every step before it comes within a blank of that label.
    qint64 nextFreeStep(double y, double printedAnchor, qint64 from, qint64 end,
                        const std::function<double(qint64)>& anchorOf) const;

private:
    QRectF placeFor(double x, double y, const QString& text) const;
    bool isFree(const QRectF& area) const;

    DrawTarget& t;
    std::vector<QRectF> taken;
    std::optional<QRectF> lastPrinted;
};
