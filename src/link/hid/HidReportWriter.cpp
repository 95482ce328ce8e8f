/*
 * Passes reports from the caller to a detached thread through a single slot guarded by a mutex.
 * write() fills the slot and wakes the thread; run() empties it and does the slow write. Both
 * sides own the shared state, so it outlives the writer until the thread has closed the device.
 */
#include "HidReportWriter.h"

#include <condition_variable>
#include <hidapi/hidapi.h>
#include <mutex>
#include <optional>
#include <thread>

struct HidReportWriter::Shared {
    std::mutex mutex;
    std::condition_variable wake;
    std::optional<HidBuffer> waiting;
    bool stopping = false;
    bool told = false;
    hid_device* device = nullptr;
    std::function<void(const QString&)> failed; // emptied when the writer goes
};

HidReportWriter::HidReportWriter(hid_device* device, std::function<void(const QString&)> failed)
    : shared(std::make_shared<Shared>())
{
    shared->device = device;
    shared->failed = std::move(failed);
    // Detached: the thread holds what it uses, so a write that hangs in the kernel never
    // makes the owner wait.
    std::thread(run, shared).detach();
}

HidReportWriter::~HidReportWriter()
{
    // The failure callback runs under this same lock, so once the destructor returns it is neither
    // running nor called again.
    const std::lock_guard lock(shared->mutex);
    shared->stopping = true;
    shared->waiting.reset();
    shared->failed = nullptr;
    shared->wake.notify_all();
}

void HidReportWriter::write(const HidBuffer& report)
{
    const std::lock_guard lock(shared->mutex);
    shared->waiting = report;
    shared->wake.notify_all();
}

void HidReportWriter::run(std::shared_ptr<Shared> s)
{
    std::unique_lock lock(s->mutex);
    for (;;) {
        s->wake.wait(lock, [&] { return s->stopping || s->waiting; });
        if (s->stopping)
            break;
        const HidBuffer report = *s->waiting;
        s->waiting.reset();
        // Unlocked while the device is slow, so write() and the destructor need not wait. A report
        // stored meanwhile is found by the next wait, which tests its condition before sleeping.
        lock.unlock();
        const int written = hid_write(s->device, report.data(), report.size());
        QString why;
        if (written < 0) {
            const wchar_t* text = hid_error(s->device);
            why = text ? QString::fromWCharArray(text) : QStringLiteral("unknown error");
        }
        lock.lock();
        // Called with the mutex held: a callback that called write() or destroyed the writer would
        // deadlock.
        if (written < 0 && !s->told && s->failed) {
            s->told = true;
            s->failed(why);
        }
    }
    lock.unlock();
    hid_close(s->device);
}
