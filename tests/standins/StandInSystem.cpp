#include "StandInSystem.h"

#include <sys/eventfd.h>
#include <unistd.h>

StandInSystem& StandInSystem::get()
{
    static StandInSystem system;
    return system;
}

// Frees the handle records, so no hid_device from before may be used afterwards. udevObjectsAlive
// and monitorFd are kept, because udev objects still alive will update them when they are unref'd.
void StandInSystem::reset()
{
    const std::lock_guard lock(mutex);
    devices.clear();
    handleTable.clear();
    events.clear();
    writeLog.clear();
    monitorFails = false;
    globalError.clear();
    held = 0;
    reading = 0;
    released = false;
    initCalls = 0;
    exitCalls = 0;
    receiveBufferSize = 0;
    generations = 0;
    mainThread = std::this_thread::get_id();
}

void StandInSystem::plug(const DeviceScript& script)
{
    // The caller holds the mutex. Replacing the whole record drops queued inputs, and the new
    // generation cuts off handles opened on the earlier plugging.
    devices[script.node] = Device{script, true, ++generations, {}};
    changed.notify_all();
}

void StandInSystem::attach(const DeviceScript& script)
{
    const std::lock_guard lock(mutex);
    plug(script);
}

void StandInSystem::queueAdd(const DeviceScript& script)
{
    const std::lock_guard lock(mutex);
    plug(script);
    events.push_back({"add", script});
}

void StandInSystem::queueRemove(const std::string& node)
{
    const std::lock_guard lock(mutex);
    auto it = devices.find(node);
    if (it == devices.end())
        return;
    it->second.present = false;
    changed.notify_all();
    events.push_back({"remove", it->second.script});
}

void StandInSystem::deliver()
{
    const std::lock_guard lock(mutex);
    wakeMonitor();
}

void StandInSystem::failMonitorOnce()
{
    const std::lock_guard lock(mutex);
    monitorFails = true;
    wakeMonitor();
}

void StandInSystem::wakeMonitor()
{
    // Without a monitor only the signal is dropped; queued events stay.
    if (monitorFd < 0)
        return;
    // An eventfd takes 8-byte values and adds them up: two deliveries before a read make 2, and
    // one read clears both.
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(monitorFd, &one, sizeof one);
}

void StandInSystem::send(const std::string& node, const Payload& payload)
{
    const std::lock_guard lock(mutex);
    auto it = devices.find(node);
    if (it == devices.end() || !it->second.present)
        return;
    it->second.inputs.push_back(payload);
    changed.notify_all();
}

void StandInSystem::failNextRead(const std::string& node)
{
    const std::lock_guard lock(mutex);
    auto it = devices.find(node);
    if (it == devices.end())
        return;
    // Counted, so two calls make two reads fail. A read already waiting is woken and fails at
    // once.
    ++it->second.script.failedReads;
    changed.notify_all();
}

void StandInSystem::holdWrites()
{
    const std::lock_guard lock(mutex);
    // Must be false before a write starts to wait, or the wait would end immediately. Devices
    // plugged in later follow their own script.
    released = false;
    for (auto& [node, device] : devices)
        device.script.holdWrites = true;
}

void StandInSystem::releaseWrites()
{
    const std::lock_guard lock(mutex);
    released = true;
    for (auto& [node, device] : devices)
        device.script.holdWrites = false;
    changed.notify_all();
}

std::vector<StandInSystem::Write> StandInSystem::writes()
{
    const std::lock_guard lock(mutex);
    return writeLog;
}

std::vector<StandInSystem::Handle> StandInSystem::handles()
{
    const std::lock_guard lock(mutex);
    std::vector<Handle> copies;
    for (const auto& handle : handleTable)
        copies.push_back(*handle);
    return copies;
}

int StandInSystem::opensOf(const std::string& node)
{
    const std::lock_guard lock(mutex);
    int n = 0;
    // Closed handles count too; refused opens left no record.
    for (const auto& handle : handleTable)
        n += handle->node == node;
    return n;
}

int StandInSystem::openHandles()
{
    const std::lock_guard lock(mutex);
    int n = 0;
    for (const auto& handle : handleTable)
        n += handle->closes == 0;
    return n;
}

int StandInSystem::heldWrites()
{
    const std::lock_guard lock(mutex);
    return held;
}

int StandInSystem::readsWaiting()
{
    const std::lock_guard lock(mutex);
    return reading;
}
