/*
 * Waits for the link's queue to drain by swapping in a temporary queueDrained callback and running
 * a nested event loop, so timers and device events are still handled.
 */
#include "QueueDrain.h"

#include "LoggerLink.h"

#include <QEventLoop>
#include <QTimer>

namespace QueueDrain {

bool run(LoggerLink& link, int limitMs, int tickMs)
{
    QEventLoop loop;
    bool drained = false;
    const auto ownCallback = link.queueDrained;
    link.queueDrained = [&] {
        if (ownCallback)
            ownCallback();
        drained = true;
        loop.quit();
    };
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        link.clearIdleSerialBuffer();
        if (link.questionDue())
            link.AskNextQuestion();
    });
    tick.start(tickMs);
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    if (link.questionDue())
        link.AskNextQuestion();
    // A quit() before exec() has no effect, so a drain during the first send must skip the loop.
    if (!drained)
        loop.exec();
    // The temporary callback refers to locals of this call and must not outlive it.
    link.queueDrained = ownCallback;
    return drained;
}

}
