#pragma once
#include "views/AxisPlace.h"
#include "views/TimeZoom.h"

#include <optional>
#include <vector>

class QMouseEvent;
class QWheelEvent;
struct RenderContext;

// Zoom, pan and marking on the time axis of the Detail graph and the daily chart: Ctrl and
// the wheel zoom around the pointer, a sideways drag pans once zoomed, Shift and a drag marks
// a range, a double click picks a day; + and -, Left and Right, Home do the same from the
// keyboard. Each call says whether the range changed, so that the window draws it.
class TimeAxisControl {
public:
    // The range to show: none while the whole shows.
    std::optional<InstantRange> range() const;
    // Another entry is shown: it starts with the whole.
    void reset();
    // A render has drawn its axis (or none): what the next steps work on.
    void shown(const RenderContext& ctx);
    // The view shown has a time axis.
    bool hasAxis() const { return zoom && axis; }

    bool wheel(const QWheelEvent& event);
    bool press(const QMouseEvent& event);
    bool move(const QMouseEvent& event);
    bool release(const QMouseEvent& event);
    bool doubleClick(const QMouseEvent& event);
    // A key (Qt::Key_Plus ...); the keys it takes are keys().
    bool key(int qtKey);
    static const std::vector<int>& keys();

private:
    double shareAt(const QMouseEvent& event) const;

    std::optional<TimeZoom> zoom;
    std::optional<AxisPlace> axis; // of the last render, while it has one
    std::optional<double> markFrom; // the share a Shift drag began at
    std::optional<double> panFromPx; // where a panning drag stands
};
