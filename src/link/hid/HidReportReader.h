#pragma once
#include "HidLibrary.h"

#include <atomic>
#include <functional>
#include <thread>

struct hid_device_;

// Blocks in hid_read_timeout on a thread of its own and hands every input report to
// `report` (called on that thread, in the order the reports came). A read cut short by a
// signal is made again; any other failing read means the device is gone: `failed` is called
// once and the thread ends. Destroying the reader stops
// the thread and waits for it; only then may the device be closed.
class HidReportReader {
public:
    HidReportReader(hid_device_* device, std::function<void(const HidBuffer&)> report,
                    std::function<void()> failed);
    ~HidReportReader();
    HidReportReader(const HidReportReader&) = delete;
    HidReportReader& operator=(const HidReportReader&) = delete;

private:
    void run(hid_device_* device);

    std::function<void(const HidBuffer&)> report;
    std::function<void()> failed;
    std::atomic<bool> stopping{false};
    std::thread thread;
};
