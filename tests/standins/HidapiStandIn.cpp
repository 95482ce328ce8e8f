// Stand-ins of the hidapi functions the backend calls, written from their declarations in
// <hidapi/hidapi.h>, acting on StandInSystem.
#include "StandInSystem.h"

#include <chrono>
#include <cstring>
#include <hidapi/hidapi.h>

// Only borrows its record: handleTable owns the Handle, so deleting this wrapper leaves the counts
// and errors in place until reset().
struct hid_device_ {
    StandInSystem::Handle* handle;
};

namespace {

StandInSystem& sys() { return StandInSystem::get(); }

// Turns each byte into one wide character, which gives the right text for ASCII only.
std::wstring widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// The device behind a handle, or null (and the misuse counted) when the handle was closed.
StandInSystem::Device* deviceOf(hid_device* dev)
{
    if (dev->handle->closes > 0) {
        ++dev->handle->callsAfterClose;
        return nullptr;
    }
    // The mutex must be held here, and the pointer returned may be used only while it stays held.
    // As an example of the generation check, a handle opened at generation 1 gets null once the
    // node has been replugged as generation 2, although the node is present again.
    auto it = sys().devices.find(dev->handle->node);
    // A device plugged in later under the same node is another device.
    if (it == sys().devices.end() || it->second.generation != dev->handle->generation)
        return nullptr;
    return &it->second;
}

}

int hid_init(void)
{
    ++sys().initCalls;
    return 0;
}

int hid_exit(void)
{
    ++sys().exitCalls;
    return 0;
}

hid_device* hid_open_path(const char* path)
{
    StandInSystem& s = sys();
    const std::lock_guard lock(s.mutex);
    auto it = s.devices.find(path);
    int refusal = 0;
    if (it == s.devices.end() || !it->second.present) {
        // A positive count is used up by the opens: with 2, two opens fail and the third succeeds.
        // A negative count is never decremented, so it refuses every open.
        refusal = ENOENT;
    } else if (it->second.script.refusedOpens != 0) {
        refusal = it->second.script.refusal;
        if (it->second.script.refusedOpens > 0)
            --it->second.script.refusedOpens;
    }
    if (refusal) {
        s.globalError = widen(std::string("Failed to open a device with path '") + path + "': " + std::strerror(refusal));
        // Set after the message is built, because the calls that build it may change errno
        // themselves.
        errno = refusal;
        return nullptr;
    }
    auto handle = std::make_unique<StandInSystem::Handle>();
    // Records leave the table only at reset(), so ids run 1, 2, 3 in the order of successful
    // opens. Refused opens return earlier and use up no id.
    handle->id = int(s.handleTable.size()) + 1;
    handle->node = path;
    handle->generation = it->second.generation;
    s.handleTable.push_back(std::move(handle));
    s.globalError.clear();
    // The table holds unique_ptrs, so this address stays valid when the vector grows.
    return new hid_device_{s.handleTable.back().get()};
}

void hid_close(hid_device* dev)
{
    if (!dev)
        return;
    StandInSystem& s = sys();
    const std::lock_guard lock(s.mutex);
    ++dev->handle->closes;
    s.changed.notify_all();
    // The small wrapper goes; the handle record stays for the test to read.
    delete dev;
}

int hid_read_timeout(hid_device* dev, unsigned char* data, size_t length, int milliseconds)
{
    StandInSystem& s = sys();
    std::unique_lock lock(s.mutex);
    dev->handle->readThreads.push_back(std::this_thread::get_id());
    ++s.reading;
    // The deadline is fixed once. Every change in the system wakes this wait, and a timeout
    // counted anew after each wake could stretch without end.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    int result = 0;
    for (;;) {
        // Looked up again on each pass, because waiting releases the mutex and the device may be
        // unplugged or replugged meanwhile. This check comes first, so reports still queued on an
        // unplugged device are not handed out.
        StandInSystem::Device* device = deviceOf(dev);
        if (!device || !device->present) {
            dev->handle->error = L"device gone";
            result = -1;
            break;
        }
        // These returns skip the decrement after the loop, so the lambda does it itself; otherwise
        // readsWaiting() would stay too high.
        const auto failedRead = [&](int error, const wchar_t* text) {
            dev->handle->error = text;
            --s.reading;
            errno = error;
            return -1;
        };
        // Scripted failures come before queued data and leave it untouched. With one interrupted
        // read, one failed read and one report queued, three calls give EINTR, EIO and then the
        // report.
        if (device->script.interruptedReads > 0) {
            --device->script.interruptedReads;
            return failedRead(EINTR, L"Interrupted system call");
        }
        if (device->script.failedReads > 0) {
            --device->script.failedReads;
            return failedRead(EIO, L"Input/output error");
        }
        if (!device->inputs.empty()) {
            const StandInSystem::Payload payload = device->inputs.front();
            device->inputs.pop_front();
            // With numbered reads and a 65-byte buffer, the ID takes byte 0, 64 bytes follow and
            // the result is 65. A buffer of 10 gets the ID and 9 bytes; the rest is lost, since
            // the report has already left the queue.
            size_t at = 0;
            if (device->script.numberedReads && length > 0)
                data[at++] = 0;
            const size_t n = std::min(payload.size(), length - at);
            std::memcpy(data + at, payload.data(), n);
            result = int(at + n);
            break;
        }
        if (s.changed.wait_until(lock, until) == std::cv_status::timeout) {
            result = 0;
            break;
        }
    }
    --s.reading;
    return result;
}

int hid_write(hid_device* dev, const unsigned char* data, size_t length)
{
    StandInSystem& s = sys();
    std::unique_lock lock(s.mutex);
    StandInSystem::Device* device = deviceOf(dev);
    // Logged before any check, so writes that are held or fail appear in writes() too.
    s.writeLog.push_back({dev->handle->node, std::vector<uint8_t>(data, data + length), std::this_thread::get_id()});
    if (device && device->script.holdWrites) {
        ++s.held;
        s.changed.notify_all();
        // Waits on released alone: unplugging the device wakes this thread but does not let the
        // write go on.
        s.changed.wait(lock, [&] { return s.released; });
        --s.held;
        // The device may have gone during the wait, in which case the write fails below.
        device = deviceOf(dev);
    }
    if (!device || !device->present || device->script.failWrites) {
        dev->handle->error = L"Broken pipe";
        return -1;
    }
    // Only 65-byte reports get an answer; other lengths count as written without one. The callback
    // runs with the mutex held, so it must not call StandInSystem methods that lock it, such as
    // send(), or it would deadlock.
    if (device->script.answer && length == 65) {
        if (const auto answer = device->script.answer(data)) {
            device->inputs.push_back(*answer);
            s.changed.notify_all();
        }
    }
    return int(length);
}

// The text belongs to the system or the handle record, and the lock ends on return, so a later
// error can replace it under the caller. Successful reads and writes do not clear a handle's text,
// while a successful open clears the global one.
const wchar_t* hid_error(hid_device* dev)
{
    StandInSystem& s = sys();
    const std::lock_guard lock(s.mutex);
    if (!dev)
        return s.globalError.empty() ? L"Success" : s.globalError.c_str();
    return dev->handle->error.empty() ? L"Success" : dev->handle->error.c_str();
}
