/*
 * Runs a logger on the caller's event loop: a written report goes to the model at once, and its
 * answer then waits in a timer, after that in a queue, until the caller takes it with Read. Timers
 * and posted notifications hang on one context object, so replacing or dropping it cancels
 * whatever is still on its way. Connection, attachment and read notification are separate flags;
 * an answer reaches the queue only while reading is enabled.
 */
#include "SimulatedHidLibrary.h"

#include <QTimer>
#include <algorithm>
#include <cmath>

SimulatedHidLibrary::SimulatedHidLibrary(LoggerModel model, LoggerProtocol::UsbId id)
    : logger(std::move(model)), vendor(id.vendor), product(id.product)
{
}

SimulatedHidLibrary::~SimulatedHidLibrary() = default;

void SimulatedHidLibrary::setSpeed(double simulatedSecondsPerSecond)
{
    // Time passed so far is settled at the old speed first; otherwise the new speed would be
    // applied to it as well.
    liveOn();
    speed = std::max(0.0, simulatedSecondsPerSecond);
    simulatedSeconds = 0;
    lived.start();
}

double SimulatedHidLibrary::speedFromEnvironment()
{
    constexpr double kDefaultSpeed = 60;
    if (!qEnvironmentVariableIsSet("ORVA_SIM_SPEED"))
        return kDefaultSpeed;
    bool ok = false;
    const double value = qEnvironmentVariable("ORVA_SIM_SPEED").trimmed().toDouble(&ok);
    return ok && value >= 0 && std::isfinite(value) ? value : kDefaultSpeed;
}

void SimulatedHidLibrary::liveOn()
{
    if (speed <= 0 || !lived.isValid())
        return;
    // Worked out from the start of the timer, so rounding does not add up: at speed 60, 2 s give
    // 120, and with 90 already lived the model advances by 30.
    const double now = lived.nsecsElapsed() / 1e9 * speed;
    logger.advance(now - simulatedSeconds);
    simulatedSeconds = now;
}

void SimulatedHidLibrary::post(std::function<void()> call)
{
    QTimer::singleShot(0, context.get(), std::move(call));
}

void SimulatedHidLibrary::setFaults(const SimFaults& f)
{
    faults = f;
    if (faults.delay > 0)
        responseDelayMs = faults.delay;
}

void SimulatedHidLibrary::Connect(Notifications notifications)
{
    notify = std::move(notifications);
    context = std::make_unique<QObject>();
    connected = true;
    if (attached)
        plug();
}

void SimulatedHidLibrary::Disconnect()
{
    connected = false;
    readNotify = false;
    pending.clear();
    context.reset();
}

void SimulatedHidLibrary::plug()
{
    attached = true;
    if (!connected)
        return;
    // Posted, so that no notification arrives while Connect or plug is still running.
    post([this] {
        if (notify.plugged)
            notify.plugged(kHandle);
    });
    post([this] {
        if (notify.listChanged)
            notify.listChanged();
    });
}

void SimulatedHidLibrary::unplug()
{
    attached = false;
    readNotify = false;
    pending.clear();
    if (!connected)
        return;
    // Answers still on their way are lost with the device.
    context = std::make_unique<QObject>();
    post([this] {
        if (notify.unplugged)
            notify.unplugged(kHandle);
    });
    post([this] {
        if (notify.listChanged)
            notify.listChanged();
    });
}

uint32_t SimulatedHidLibrary::GetVendorID(HidHandle handle)
{
    // Depends on the handle alone, so the IDs can still be asked for while an unplugging is being
    // reported.
    return handle == kHandle ? vendor : 0;
}

uint32_t SimulatedHidLibrary::GetProductID(HidHandle handle)
{
    return handle == kHandle ? product : 0;
}

HidHandle SimulatedHidLibrary::GetHandle(uint32_t vendorId, uint32_t productId)
{
    return (attached && vendorId == vendor && productId == product) ? kHandle : 0;
}

void SimulatedHidLibrary::SetReadNotify(HidHandle handle, bool enabled)
{
    if (handle == kHandle && attached)
        readNotify = enabled;
}

bool SimulatedHidLibrary::Read(HidHandle handle, HidBuffer& report)
{
    if (handle != kHandle || pending.empty())
        return false;
    report = pending.front();
    pending.pop_front();
    return true;
}

void SimulatedHidLibrary::WriteEx(uint32_t vendorId, uint32_t productId, const HidBuffer& report)
{
    if (!connected || !attached || vendorId != vendor || productId != product)
        return;
    ++writes;
    liveOn();
    // Happens once, before the answer: with restartAfter 3, the fourth question is the first that
    // the restarted logger answers.
    if (faults.restartAfter > 0 && !restarted && answered >= faults.restartAfter) {
        logger.restart();
        restarted = true;
    }
    const std::optional<LoggerModel::Payload> payload = logger.answerUsb(report);
    if (payload)
        answer(*payload);
}

void SimulatedHidLibrary::answer(const LoggerModel::Payload& payload)
{
    if (faults.silentAfter > 0 && answered >= faults.silentAfter)
        return;
    if (faults.cutAfter > 0 && answered >= faults.cutAfter) {
        // The count stays at the limit, so after plugging in again the next question unplugs the
        // device once more.
        if (attached)
            unplug();
        return;
    }
    ++answered;
    // The order of the throws is part of what a seed means: drop, late, duplicate, with nothing
    // more thrown for a dropped answer.
    if (dice.oneIn(faults.drop)) {
        ++dropped;
        return;
    }
    const int delayMs = responseDelayMs + (dice.oneIn(faults.late) ? SimFaults::kLateMs : 0);
    const int copies = dice.oneIn(faults.duplicate) ? 2 : 1;
    duplicated += copies - 1;
    for (int k = 0; k < copies; ++k)
        QTimer::singleShot(delayMs, Qt::PreciseTimer, context.get(), [this, payload] { deliver(payload); });
}

void SimulatedHidLibrary::deliver(const LoggerModel::Payload& payload)
{
    if (!readNotify)
        return; // nobody reads: the report is lost, as on the bus
    HidBuffer report{};
    // Byte 0 stays 0 as the report ID. The report is queued before the notification, so a Read
    // from inside it finds the report.
    std::copy(payload.begin(), payload.end(), report.begin() + 1);
    pending.push_back(report);
    if (notify.reportReady)
        notify.reportReady(kHandle);
}
