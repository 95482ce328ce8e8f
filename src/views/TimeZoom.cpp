#include "TimeZoom.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

namespace {

qint64 hourDown(qint64 t) { return t - ((t % TimeZoom::kHour) + TimeZoom::kHour) % TimeZoom::kHour; }
qint64 hourUp(qint64 t) { return hourDown(t + TimeZoom::kHour - 1); }

}

TimeZoom::TimeZoom(qint64 wholeFrom, qint64 wholeTo)
    : wholeStart(wholeFrom), wholeEnd(std::max(wholeTo, wholeFrom)), start(wholeStart), end(wholeEnd)
{
}

qint64 TimeZoom::instantAt(double at) const
{
    return start + qint64(std::llround(std::clamp(at, 0.0, 1.0) * double(end - start)));
}

// Keeps the range inside the whole, on whole hours and at least `least` wide (or the whole,
// when that is less), moving it rather than cutting it where it would leave the whole.
bool TimeZoom::set(qint64 from, qint64 to, qint64 least)
{
    const qint64 wholeWidth = wholeEnd - wholeStart;
    const qint64 narrowest = std::min(least, wholeWidth);
    const qint64 width = std::clamp(to - from, narrowest, wholeWidth);
    from = std::max(wholeStart, hourDown(std::clamp(from, wholeStart, wholeEnd - width)));
    qint64 until = std::min(wholeEnd, hourUp(from + width));
    if (until - from < narrowest)
        from = std::max(wholeStart, until - narrowest);
    const bool changed = from != start || until != end;
    start = from;
    end = until;
    return changed;
}

bool TimeZoom::zoom(double factor, double at)
{
    if (!(factor > 0))
        return false;
    const qint64 wholeWidth = wholeEnd - wholeStart;
    const double width = std::clamp(double(end - start) * factor, double(std::min(kLeast, wholeWidth)), double(wholeWidth));
    if (std::llround(width) == end - start)
        return false; // as close or as far as it goes: the range stays where it is
    const qint64 pivot = instantAt(at);
    const qint64 from = pivot - qint64(std::llround(std::clamp(at, 0.0, 1.0) * width));
    return set(from, from + qint64(std::llround(width)));
}

bool TimeZoom::pan(double share)
{
    const qint64 shift = qint64(std::llround(share * double(end - start)));
    const qint64 width = end - start;
    const qint64 from = std::clamp(start + shift, wholeStart, wholeEnd - width);
    return set(from, from + width);
}

bool TimeZoom::mark(double a, double b)
{
    const qint64 from = instantAt(std::min(a, b));
    const qint64 to = instantAt(std::max(a, b));
    return set(hourDown(from), hourUp(to));
}

bool TimeZoom::pickDay(double at)
{
    const QDate day = QDateTime::fromSecsSinceEpoch(instantAt(at)).date();
    const qint64 from = day.startOfDay().toSecsSinceEpoch();
    const qint64 to = day.addDays(1).startOfDay().toSecsSinceEpoch();
    // A local day may have 23 hours: it is shown as it is.
    return set(std::max(from, wholeStart), std::min(to, wholeEnd), to - from);
}

bool TimeZoom::showWhole() { return set(wholeStart, wholeEnd); }
