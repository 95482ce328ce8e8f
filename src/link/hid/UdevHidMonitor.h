#pragma once
#include <QString>
#include <functional>
#include <memory>
#include <vector>

struct udev;
struct udev_device;
struct udev_monitor;
class QSocketNotifier;

// The hidraw devices of the system and their comings and goings, from udev. Events are read
// through a socket notifier on the creating thread's event loop; nothing polls.
class UdevHidMonitor {
public:
    struct Device {
        QString node;          // /dev/hidrawN
        uint32_t vendorId = 0;  // 0 when udev no longer knows the device (on removal)
        uint32_t productId = 0;
    };
    std::function<void(const Device&)> added;
    std::function<void(const Device&)> removed;
    // After the monitor failed (events may be lost): every hidraw device present now.
    std::function<void(const std::vector<Device>&)> relisted;

    UdevHidMonitor();
    ~UdevHidMonitor();
    UdevHidMonitor(const UdevHidMonitor&) = delete;
    UdevHidMonitor& operator=(const UdevHidMonitor&) = delete;

    // The hidraw devices present now.
    std::vector<Device> presentDevices() const;

private:
    void receive();
    static Device describe(udev_device* device);

    udev* context = nullptr;
    udev_monitor* monitor = nullptr;
    std::unique_ptr<QSocketNotifier> notifier;
};
