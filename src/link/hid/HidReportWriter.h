#pragma once
#include "HidLibrary.h"

#include <QString>
#include <functional>
#include <memory>

struct hid_device_;

// Writes output reports to one device on a thread of its own, so that a device that does not
// take them (the kernel waits up to 5 s for each) never stops the thread that asks. A report
// handed over while the one before it still waits replaces it: the newest question wins.
// The first failed write is told through `failed` (on the writer's thread), later ones not.
// The writer owns its device handle, which nothing else uses: destroying the writer returns
// at once, and its thread closes the handle when the write under way, if any, has returned.
class HidReportWriter {
public:
    HidReportWriter(hid_device_* device, std::function<void(const QString&)> failed);
    ~HidReportWriter();
    HidReportWriter(const HidReportWriter&) = delete;
    HidReportWriter& operator=(const HidReportWriter&) = delete;

    void write(const HidBuffer& report);

private:
    struct Shared;
    static void run(std::shared_ptr<Shared> shared);

    std::shared_ptr<Shared> shared;
};
