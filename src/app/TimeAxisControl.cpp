/*
 * Turns mouse and key input into changes of a TimeZoom, which holds the visible range. Each render
 * reports back through shown(), whose axis converts pointer pixels into shares of the width; until
 * then the input methods change nothing. When one returns true, range() gives the range for the
 * next render.
 */
#include "TimeAxisControl.h"

#include "views/RenderContext.h"

#include <QMouseEvent>
#include <QWheelEvent>
#include <cmath>

namespace {

// A notch of the wheel, or a key, comes a fifth closer.
constexpr double kCloser = 0.8;
// Left and Right move a quarter of the width.
constexpr double kKeyPan = 0.25;

}

std::optional<InstantRange> TimeAxisControl::range() const
{
    // No range makes the next render span everything, which in turn lets shown() rebuild the zoom.
    if (!zoom || zoom->showsWhole())
        return std::nullopt;
    return InstantRange{zoom->from(), zoom->to()};
}

void TimeAxisControl::reset()
{
    zoom.reset();
    axis.reset();
    markFrom.reset();
    panFromPx.reset();
}

void TimeAxisControl::shown(const RenderContext& ctx)
{
    axis = ctx.axisPlace;
    // The whole is what the axis spans while no range is set.
    if (axis && !ctx.range)
        zoom = TimeZoom(axis->span.from, axis->span.to);
    if (!axis)
        markFrom.reset();
}

// Reads axis unchecked, so callers must first make sure it is set.
double TimeAxisControl::shareAt(const QMouseEvent& event) const { return axis->shareAt(event.position().x()); }

bool TimeAxisControl::wheel(const QWheelEvent& event)
{
    if (!zoom || !axis || !(event.modifiers() & Qt::ControlModifier))
        return false;
    // A wheel notch is 120 units: two forward give 0.8 squared, 0.64 of the span, and one back
    // gives 1.25.
    const double notches = event.angleDelta().y() / 120.0;
    return notches != 0 && zoom->zoom(std::pow(kCloser, notches), axis->shareAt(event.position().x()));
}

bool TimeAxisControl::press(const QMouseEvent& event)
{
    if (!zoom || !axis || event.button() != Qt::LeftButton)
        return false;
    if (event.modifiers() & Qt::ShiftModifier)
        markFrom = shareAt(event);
    else if (!zoom->showsWhole())
        panFromPx = event.position().x();
    // A press only records where a drag starts; the range changes in move() or release().
    return false;
}

bool TimeAxisControl::move(const QMouseEvent& event)
{
    if (!zoom || !axis || !panFromPx || markFrom || !(event.buttons() & Qt::LeftButton))
        return false;
    // On an axis 500 pixels wide, a drag of 50 to the right pans by -0.1.
    const double width = axis->rightPx - axis->leftPx;
    const double moved = event.position().x() - *panFromPx;
    if (!(width > 0) || moved == 0)
        return false;
    // The picture follows the pointer: a drag to the right shows earlier hours.
    const bool changed = zoom->pan(-moved / width);
    // The anchor advances only after a change, so the next pan covers just the movement since this
    // one.
    if (changed)
        panFromPx = event.position().x();
    return changed;
}

bool TimeAxisControl::release(const QMouseEvent& event)
{
    panFromPx.reset();
    // Releasing another button abandons the mark.
    if (!markFrom || event.button() != Qt::LeftButton) {
        markFrom.reset();
        return false;
    }
    const double from = *markFrom;
    markFrom.reset();
    return zoom && axis && zoom->mark(from, shareAt(event));
}

bool TimeAxisControl::doubleClick(const QMouseEvent& event)
{
    return zoom && axis && event.button() == Qt::LeftButton && zoom->pickDay(shareAt(event));
}

const std::vector<int>& TimeAxisControl::keys()
{
    // Keep this list in step with the switch in key().
    static const std::vector<int> taken = {Qt::Key_Plus, Qt::Key_Equal, Qt::Key_Minus, Qt::Key_Left, Qt::Key_Right, Qt::Key_Home};
    return taken;
}

bool TimeAxisControl::key(int qtKey)
{
    if (!zoom || !axis)
        return false;
    switch (qtKey) {
    case Qt::Key_Plus:
    case Qt::Key_Equal: return zoom->zoom(kCloser);
    // 1 / 0.8 is 1.25, the inverse of one step closer.
    case Qt::Key_Minus: return zoom->zoom(1 / kCloser);
    case Qt::Key_Left: return zoom->pan(-kKeyPan);
    case Qt::Key_Right: return zoom->pan(kKeyPan);
    case Qt::Key_Home: return zoom->showWhole();
    default: return false;
    }
}
