#pragma once
#include "common/LoggerProtocol.h"
#include "link/Packets.h"
#include "link/SerialPorts.h"
#include "link/hid/HidLibrary.h"

#include <QByteArray>
#include <deque>
#include <map>
#include <vector>

// A HID library that records what the link writes and hands out queued reports.
class FakeHid : public HidLibrary {
public:
    using Device = LoggerProtocol::UsbId;
    std::map<HidHandle, Device> devices;
    std::deque<HidBuffer> reports; // next reports that Read returns; empty: Read fails
    std::vector<HidBuffer> written;
    std::vector<std::pair<HidHandle, bool>> readNotify;
    Notifications notifications;
    int connects = 0;
    int disconnects = 0;

    void Connect(Notifications n) override
    {
        notifications = std::move(n);
        ++connects;
    }
    void Disconnect() override { ++disconnects; }
    uint32_t GetVendorID(HidHandle h) override { return devices.count(h) ? devices[h].vendor : 0; }
    uint32_t GetProductID(HidHandle h) override { return devices.count(h) ? devices[h].product : 0; }
    HidHandle GetHandle(uint32_t vendor, uint32_t product) override
    {
        for (const auto& [handle, d] : devices)
            if (d.vendor == vendor && d.product == product)
                return handle;
        return 0;
    }
    void SetReadNotify(HidHandle h, bool enabled) override { readNotify.emplace_back(h, enabled); }
    bool Read(HidHandle, HidBuffer& report) override
    {
        if (reports.empty())
            return false;
        report = reports.front();
        reports.pop_front();
        return true;
    }
    void WriteEx(uint32_t, uint32_t, const HidBuffer& report) override { written.push_back(report); }
    // A device listed here could not be opened, for the reason given.
    std::map<HidHandle, HidOpenResult> openResults;
    HidOpenResult OpenResult(HidHandle h) override { return openResults.count(h) ? openResults[h] : HidOpenResult{}; }

    // A report whose payload bytes are all `fill`.
    static HidBuffer report(uint8_t fill)
    {
        HidBuffer r{};
        for (size_t i = 1; i < r.size(); ++i)
            r[i] = fill;
        return r;
    }
};

// Serial ports that record what is sent and which scans ran.
class FakeSerial : public SerialPorts {
public:
    std::vector<std::pair<int, QByteArray>> sent;
    std::vector<int> scans; // keepInstance of each scan
    std::vector<SerialOpenResult> results; // what each scan reports

    void scan(int keepInstance) override { scans.push_back(keepInstance); }
    void send(int instance, const QByteArray& bytes) override { sent.emplace_back(instance, bytes); }
    std::vector<SerialOpenResult> lastScan() const override { return scans.empty() ? std::vector<SerialOpenResult>{} : results; }
    void deliver(int instance, const QByteArray& bytes)
    {
        if (received)
            received(instance, bytes);
    }
};

// A serial answer frame: 1, 3, N, H, L, data, CRC (low byte first).
inline QByteArray answerFrame(int high, int low, const QByteArray& data)
{
    return Packets::serialAnswer(high, low, data);
}

inline QByteArray blockData(uint8_t fill) { return QByteArray(64, char(fill)); }
