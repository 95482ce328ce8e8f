#pragma once
#include "HidLibrary.h"

#include <QString>
#include <memory>
#include <optional>

// The system's HID devices through hidapi (hidraw), with plug and unplug seen by a udev
// monitor on subsystem "hidraw" (hidapi has no hotplug of its own). Devices present when the
// library connects are reported as plugged; every device plugged gets a handle of its own
// for the whole connection. A device is opened when the link asks for its reports or writes
// to it; right after plug-in its node may not yet be accessible, so the opening is retried
// for a few seconds, and why it failed is kept (OpenResult). Each open device has a reader
// thread blocking in hid_read_timeout and a writer thread blocking in hid_write, each on a
// device handle that nothing else uses; reports reach the connecting thread in order. Opening
// happens on the connecting thread; the writer thread closes its own handle when it ends.
class HidapiLibrary : public HidLibrary {
public:
    HidapiLibrary();
    ~HidapiLibrary() override;

    void Connect(Notifications notifications) override;
    void Disconnect() override;
    uint32_t GetVendorID(HidHandle handle) override;
    uint32_t GetProductID(HidHandle handle) override;
    HidHandle GetHandle(uint32_t vendorId, uint32_t productId) override;
    void SetReadNotify(HidHandle handle, bool enabled) override;
    bool Read(HidHandle handle, HidBuffer& report) override;
    void WriteEx(uint32_t vendorId, uint32_t productId, const HidBuffer& report) override;
    HidOpenResult OpenResult(HidHandle handle) override;

    // One read's bytes as an input buffer: a device without report IDs returns the 64 data
    // bytes alone, which go to bytes 1..64 behind report ID 0; a numbered report is kept.
    static HidBuffer toInputBuffer(const uint8_t* bytes, int size);
    // Vendor and product ID from a HID_ID property such as "0003:00001781:000007D0".
    static std::optional<std::pair<uint32_t, uint32_t>> parseHidId(const QString& hidId);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
