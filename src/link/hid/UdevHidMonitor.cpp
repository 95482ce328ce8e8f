#include "UdevHidMonitor.h"

#include "HidapiLibrary.h"

#include <QSocketNotifier>
#include <cerrno>
#include <libudev.h>

namespace {
// Room for a burst of events (a hub of devices plugged at once) while the event loop is busy;
// the kernel's default of a few hundred kilobytes can overflow, and then events are lost.
constexpr int kReceiveBufferBytes = 1 << 20;
}

UdevHidMonitor::UdevHidMonitor()
{
    context = udev_new();
    if (!context)
        return;
    monitor = udev_monitor_new_from_netlink(context, "udev");
    if (!monitor)
        return;
    // A buffer that cannot be enlarged still works, only with less room.
    udev_monitor_set_receive_buffer_size(monitor, kReceiveBufferBytes);
    if (udev_monitor_filter_add_match_subsystem_devtype(monitor, "hidraw", nullptr) < 0
        || udev_monitor_enable_receiving(monitor) < 0) {
        udev_monitor_unref(monitor);
        monitor = nullptr;
        return;
    }
    const int fd = udev_monitor_get_fd(monitor);
    if (fd < 0)
        return;
    notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(), [this] { receive(); });
}

UdevHidMonitor::~UdevHidMonitor()
{
    notifier.reset();
    if (monitor)
        udev_monitor_unref(monitor);
    if (context)
        udev_unref(context);
}

UdevHidMonitor::Device UdevHidMonitor::describe(udev_device* device)
{
    Device result;
    result.node = QString::fromLocal8Bit(udev_device_get_devnode(device));
    udev_device* usb = udev_device_get_parent_with_subsystem_devtype(device, "usb", "usb_device");
    if (usb) {
        const char* vendor = udev_device_get_sysattr_value(usb, "idVendor");
        const char* product = udev_device_get_sysattr_value(usb, "idProduct");
        if (vendor && product) {
            result.vendorId = QString::fromLatin1(vendor).toUInt(nullptr, 16);
            result.productId = QString::fromLatin1(product).toUInt(nullptr, 16);
            return result;
        }
    }
    // Not behind a USB device node (or its attributes are gone): the HID parent says it too.
    udev_device* hid = udev_device_get_parent_with_subsystem_devtype(device, "hid", nullptr);
    if (hid) {
        if (const char* id = udev_device_get_property_value(hid, "HID_ID")) {
            if (auto ids = HidapiLibrary::parseHidId(QString::fromLatin1(id))) {
                result.vendorId = ids->first;
                result.productId = ids->second;
            }
        }
    }
    return result;
}

std::vector<UdevHidMonitor::Device> UdevHidMonitor::presentDevices() const
{
    std::vector<Device> devices;
    if (!context)
        return devices;
    udev_enumerate* enumerate = udev_enumerate_new(context);
    if (!enumerate)
        return devices;
    udev_enumerate_add_match_subsystem(enumerate, "hidraw");
    udev_enumerate_scan_devices(enumerate);
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate))
    {
        udev_device* device = udev_device_new_from_syspath(context, udev_list_entry_get_name(entry));
        if (!device)
            continue;
        if (udev_device_get_devnode(device))
            devices.push_back(describe(device));
        udev_device_unref(device);
    }
    udev_enumerate_unref(enumerate);
    return devices;
}

void UdevHidMonitor::receive()
{
    for (;;) {
        errno = 0;
        udev_device* device = udev_monitor_receive_device(monitor);
        if (!device)
            break;
        const char* action = udev_device_get_action(device);
        if (action && udev_device_get_devnode(device)) {
            const QByteArray what(action);
            const Device described = describe(device);
            if (what == "add" && added)
                added(described);
            else if (what == "remove" && removed)
                removed(described);
        }
        udev_device_unref(device);
    }
    // Nothing more to read ends the loop with EAGAIN. Anything else (the socket's buffer ran
    // over, for one) may have lost events: what is there now is listed again.
    const int error = errno;
    if (error != 0 && error != EAGAIN && error != EWOULDBLOCK && error != EINTR && relisted)
        relisted(presentDevices());
}
