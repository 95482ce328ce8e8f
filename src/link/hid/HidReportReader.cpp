#include "HidReportReader.h"

#include "HidapiLibrary.h"

#include <cerrno>
#include <hidapi/hidapi.h>

namespace {
// How long one read waits before looking whether the reader is being stopped.
constexpr int kReadSliceMs = 50;
}

HidReportReader::HidReportReader(hid_device* device, std::function<void(const HidBuffer&)> onReport,
                                 std::function<void()> onFailure)
    : report(std::move(onReport)), failed(std::move(onFailure))
{
    thread = std::thread([this, device] { run(device); });
}

HidReportReader::~HidReportReader()
{
    stopping = true;
    if (thread.joinable())
        thread.join();
}

void HidReportReader::run(hid_device* device)
{
    uint8_t bytes[65];
    while (!stopping) {
        errno = 0;
        const int size = hid_read_timeout(device, bytes, sizeof bytes, kReadSliceMs);
        if (size < 0 && errno == EINTR)
            continue; // a signal cut the wait short; the device is still there
        if (size < 0) {
            failed();
            return;
        }
        if (size > 0)
            report(HidapiLibrary::toInputBuffer(bytes, size));
    }
}
