#pragma once
#include <QtGlobal>

// The range of hours a time axis shows out of the whole it can show, and the steps a user
// takes through it: zoom around a point, pan, mark, back to the whole. Instants are seconds
// since 1970 UTC on whole hours; a range never gets narrower than a day nor leaves the whole.
class TimeZoom {
public:
    static constexpr qint64 kHour = 3600;
    static constexpr qint64 kLeast = 24 * kHour;

    TimeZoom() = default;
    TimeZoom(qint64 wholeFrom, qint64 wholeTo);

    qint64 from() const { return start; }
    qint64 to() const { return end; }
    bool showsWhole() const { return start == wholeStart && end == wholeEnd; }

    // Zooms by `factor` (below 1: closer) keeping the instant at `at` (0 left edge .. 1 right
    // edge of the axis) where it is. True when the range changed.
    bool zoom(double factor, double at = 0.5);
    // Moves the range by `share` of its width (positive: later).
    bool pan(double share);
    // The range between two points of the axis (0..1, either order), whole hours outward.
    bool mark(double a, double b);
    // The local day that holds the point (0..1), as far as the whole reaches.
    bool pickDay(double at);
    bool showWhole();

    // The instant at a point of the axis.
    qint64 instantAt(double at) const;

private:
    bool set(qint64 from, qint64 to, qint64 least = kLeast);

    qint64 wholeStart = 0, wholeEnd = 0;
    qint64 start = 0, end = 0;
};
