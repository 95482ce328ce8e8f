#pragma once
#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// The machine that the stand-ins of the hidapi and libudev functions (HidapiStandIn.cpp,
// UdevStandIn.cpp) act on: hidraw devices with their USB IDs, what opening, reading and
// writing each of them does, and a udev monitor whose events a test queues in batches. A
// test scripts it, runs the real backend over it, and reads back what the backend did.
// Everything is guarded by one mutex: the backend calls in from its reader and writer
// threads.
class StandInSystem {
public:
    using Payload = std::array<uint8_t, 64>;

    struct DeviceScript {
        std::string node;           // "/dev/hidraw0"
        uint32_t vendor = 0x1781;
        uint32_t product = 0x07D0;
        bool usbParent = true;      // false: the IDs come from the HID parent's HID_ID alone
        int refusedOpens = 0;       // opens refused before one succeeds; -1: refused for ever
        int refusal = EACCES;       // errno of a refused open
        bool numberedReads = false; // reads give 65 bytes, report ID 0 first; else 64 data bytes
        int interruptedReads = 0;   // reads cut short by a signal (EINTR) before reads go on
        int failedReads = 0;        // reads that fail (EIO) before reads go on
        bool holdWrites = false;    // hid_write waits until releaseWrites()
        bool failWrites = false;    // hid_write returns -1
        // The device's answer to an output report (65 bytes, report ID first); queued as
        // an input report.
        std::function<std::optional<Payload>(const uint8_t* report)> answer;
    };

    // One call of hid_write as the device saw it.
    struct Write {
        std::string node;
        std::vector<uint8_t> bytes;
        std::thread::id thread;
    };

    // A handle hid_open_path gave out (never freed before reset, so that misuse is seen).
    struct Handle {
        int id = 0;
        std::string node;
        int generation = 0; // which plugging of the node it opened
        int closes = 0;
        int callsAfterClose = 0;
        std::wstring error;
        std::vector<std::thread::id> readThreads;
    };

    static StandInSystem& get();
    // Forgets every device, handle, event and count; the calling thread becomes the "main"
    // one (the backend's connecting thread).
    void reset();

    // ---- scripting ----
    // A device that is there before the backend connects (no event).
    void attach(const DeviceScript& script);
    // Plugging and unplugging: the device comes or goes at once, as in the kernel; udev's
    // events of one batch follow, the monitor's socket becoming readable at deliver().
    void queueAdd(const DeviceScript& script);
    void queueRemove(const std::string& node);
    void deliver();
    // The next receive fails as when the socket's buffer overflowed; the batch is lost.
    void failMonitorOnce();
    // An input report the device sends unasked.
    void send(const std::string& node, const Payload& payload);
    // The device's next read fails (EIO), as on a USB hiccup, while it stays plugged in.
    void failNextRead(const std::string& node);
    // Writes to every present device wait (as holdWrites) until releaseWrites().
    void holdWrites();
    void releaseWrites();

    // ---- what happened ----
    std::vector<Write> writes();
    std::vector<Handle> handles();
    int opensOf(const std::string& node);
    int openHandles();   // given out and not yet closed
    int heldWrites();    // hid_write calls waiting in holdWrites
    int readsWaiting();  // hid_read_timeout calls under way
    int initCalls = 0;
    int exitCalls = 0;
    int receiveBufferSize = 0;
    int udevObjectsAlive = 0; // udev, monitor, device and enumeration objects not unref'd
    std::thread::id mainThread;

    // ---- for the stand-ins (hold `mutex`) ----
    struct Device {
        DeviceScript script;
        bool present = true;
        int generation = 0;
        std::deque<Payload> inputs;
    };
    struct Event {
        std::string action;
        DeviceScript script;
    };
    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::string, Device> devices; // by node; unplugged ones stay with present = false
    std::vector<std::unique_ptr<Handle>> handleTable;
    std::deque<Event> events;
    bool monitorFails = false;
    int monitorFd = -1;
    std::wstring globalError;
    int held = 0;
    int reading = 0;
    bool released = false;
    std::vector<Write> writeLog;
    int generations = 0;

private:
    void plug(const DeviceScript& script);
    void wakeMonitor();
};
