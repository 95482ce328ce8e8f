#pragma once
#include "HidOpenResult.h"

#include <array>
#include <cstdint>
#include <functional>

using HidHandle = uint32_t;
using HidBuffer = std::array<uint8_t, 65>; // byte 0 the report ID, 1..64 the report's data

// The USB HID access layer: the operations the link calls and the four notifications it
// relies on, delivered in order on the thread that called Connect (the window's thread).
class HidLibrary {
public:
    struct Notifications {
        std::function<void(HidHandle)> plugged;
        std::function<void(HidHandle)> unplugged;
        std::function<void()> listChanged;
        std::function<void(HidHandle)> reportReady;
    };

    virtual ~HidLibrary() = default;
    virtual void Connect(Notifications notifications) = 0;
    virtual void Disconnect() = 0;
    virtual uint32_t GetVendorID(HidHandle handle) = 0;
    virtual uint32_t GetProductID(HidHandle handle) = 0;
    virtual HidHandle GetHandle(uint32_t vendorId, uint32_t productId) = 0;
    virtual void SetReadNotify(HidHandle handle, bool enabled) = 0;
    virtual bool Read(HidHandle handle, HidBuffer& report) = 0;
    // Hands the report to the device and returns at once: the report goes out on a thread
    // of the library's own (a device that does not take it must not stop the caller). A
    // failed write is an answer that never comes.
    virtual void WriteEx(uint32_t vendorId, uint32_t productId, const HidBuffer& report) = 0;
    // The outcome of the last attempt to open the device (made by SetReadNotify and WriteEx):
    // where it is, and why it could not be opened. A library that cannot fail to open says
    // nothing.
    virtual HidOpenResult OpenResult(HidHandle) { return {}; }
};
