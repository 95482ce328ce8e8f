#pragma once
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <functional>

// Runs the event loop until the condition holds or the deadline passes, and says whether it
// holds. Tests wait for what they expect, never for a fixed time: a loaded machine may take
// long to deliver, an idle one should not wait for nothing.
inline bool pumpUntil(const std::function<bool()>& condition, QDeadlineTimer deadline = QDeadlineTimer(5000))
{
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}
