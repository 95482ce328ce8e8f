// Stand-ins of the libudev functions the backend calls, written from their declarations in
// <libudev.h>, acting on StandInSystem: a monitor on an eventfd, devices with a USB parent
// (or only a HID parent) that carries their IDs, and the enumeration of what is present.
#include "StandInSystem.h"

#include <cstdio>
#include <libudev.h>
#include <sys/eventfd.h>
#include <unistd.h>

struct udev {
    int unused = 0;
};

// next only borrows; the enumeration owns all its entries.
struct udev_list_entry {
    std::string name;
    udev_list_entry* next = nullptr;
};

// unique_ptrs keep the entries' addresses fixed while the vector grows, so the next links and the
// pointers given to callers hold until a rescan or the unref.
struct udev_enumerate {
    std::vector<std::unique_ptr<udev_list_entry>> entries;
};

struct udev_monitor {
    int fd = -1;
};

// The getters return pointers into these strings and maps, so their results last only as long as
// the device. Parents are freed with the child and are not counted in udevObjectsAlive; callers
// must not unref them.
struct udev_device {
    std::string action;
    std::string devnode;
    std::string syspath;
    std::map<std::string, std::string> sysattrs;
    std::map<std::string, std::string> properties;
    std::string subsystem;
    std::unique_ptr<udev_device> usbParent; // owned by the child, as libudev does
    std::unique_ptr<udev_device> hidParent;
};

namespace {

StandInSystem& sys() { return StandInSystem::get(); }

std::string syspathOf(const std::string& node)
{
    // "/dev/hidraw0" becomes "/sys/class/hidraw/hidraw0". A node without a slash is used whole.
    const size_t slash = node.rfind('/');
    return "/sys/class/hidraw/" + node.substr(slash == std::string::npos ? 0 : slash + 1);
}

std::string hex(uint32_t value, int digits)
{
    char text[16];
    // Four digits come out in lower case, so 0x07D0 gives "07d0"; any other count gives eight in
    // upper case, "000007D0".
    std::snprintf(text, sizeof text, digits == 4 ? "%04x" : "%08X", value);
    return text;
}

// A hidraw device as udev describes it; a removed one has lost its sysfs attributes and
// properties, so its parents no longer tell the IDs.
udev_device* describe(const StandInSystem::DeviceScript& script, const std::string& action, bool gone)
{
    auto device = std::make_unique<udev_device>();
    device->action = action;
    device->devnode = script.node;
    device->syspath = syspathOf(script.node);
    device->subsystem = "hidraw";
    // Without this parent the lookup for "usb" gives null, and HID_ID below is the one source of
    // the IDs.
    if (script.usbParent) {
        device->usbParent = std::make_unique<udev_device>();
        device->usbParent->subsystem = "usb";
        if (!gone) {
            device->usbParent->sysattrs["idVendor"] = hex(script.vendor, 4);
            device->usbParent->sysattrs["idProduct"] = hex(script.product, 4);
        }
    }
    device->hidParent = std::make_unique<udev_device>();
    device->hidParent->subsystem = "hid";
    // For vendor 0x1781 and product 0x07D0 this is "0003:00001781:000007D0".
    if (!gone)
        device->hidParent->properties["HID_ID"] = "0003:" + hex(script.vendor, 8) + ":" + hex(script.product, 8);
    // The caller must hold the mutex for this count. The device passes to the caller, and
    // udev_device_unref() takes the count back.
    ++sys().udevObjectsAlive;
    return device.release();
}

// An unref that drops the last reference: the stand-ins hand out one reference each.
template <typename T> T* release(T* object)
{
    // Null is accepted and changes no count. The mutex is taken here, so callers must not hold it
    // already.
    if (object) {
        const std::lock_guard lock(sys().mutex);
        --sys().udevObjectsAlive;
        delete object;
    }
    return nullptr;
}

const char* textOrNull(const std::map<std::string, std::string>& values, const char* key)
{
    auto it = values.find(key);
    return it == values.end() ? nullptr : it->second.c_str();
}

}

struct udev* udev_new(void)
{
    const std::lock_guard lock(sys().mutex);
    ++sys().udevObjectsAlive;
    return new udev;
}

struct udev* udev_unref(struct udev* context)
{
    return release(context);
}

struct udev_monitor* udev_monitor_new_from_netlink(struct udev*, const char*)
{
    StandInSystem& s = sys();
    const std::lock_guard lock(s.mutex);
    auto* monitor = new udev_monitor;
    // Non-blocking, because the receive function reads this descriptor even when nothing was
    // signalled, and would otherwise hang there with the mutex held.
    monitor->fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // wakeMonitor() writes to this descriptor. There is one slot, so a newer monitor takes the
    // signals over from an older one.
    s.monitorFd = monitor->fd;
    ++s.udevObjectsAlive;
    return monitor;
}

int udev_monitor_set_receive_buffer_size(struct udev_monitor*, int size)
{
    const std::lock_guard lock(sys().mutex);
    // Has no effect on receiving; it is kept for the test to read.
    sys().receiveBufferSize = size;
    return 0;
}

int udev_monitor_filter_add_match_subsystem_devtype(struct udev_monitor*, const char*, const char*)
{
    return 0;
}

int udev_monitor_enable_receiving(struct udev_monitor*)
{
    return 0;
}

int udev_monitor_get_fd(struct udev_monitor* monitor)
{
    return monitor->fd;
}

struct udev_monitor* udev_monitor_unref(struct udev_monitor* monitor)
{
    if (monitor) {
        StandInSystem& s = sys();
        const std::lock_guard lock(s.mutex);
        // Cleared only if it is still this monitor's, so that releasing an older monitor does not
        // silence a newer one. Doing this and the close under the mutex keeps wakeMonitor() from
        // writing to a closed descriptor.
        if (s.monitorFd == monitor->fd)
            s.monitorFd = -1;
        ::close(monitor->fd);
        --s.udevObjectsAlive;
        delete monitor;
    }
    return nullptr;
}

// One queued event per call; its device is added to or taken from the system as it is
// received. An empty queue (or a failure) resets the eventfd so that the socket notifier
// waits for the next batch.
struct udev_device* udev_monitor_receive_device(struct udev_monitor* monitor)
{
    StandInSystem& s = sys();
    const std::lock_guard lock(s.mutex);
    // Reading sets the eventfd's counter back to zero. errno is set after the read, since a read
    // of an empty eventfd sets it too.
    auto quiet = [&](int error) {
        uint64_t count = 0;
        [[maybe_unused]] const ssize_t n = ::read(monitor->fd, &count, sizeof count);
        errno = error;
        return nullptr;
    };
    // Checked before the queue, so a failure also discards events that were waiting. The flag
    // clears itself and the next call works normally.
    if (s.monitorFails) {
        s.monitorFails = false;
        s.events.clear(); // the batch is lost; the devices came and went all the same
        return quiet(ENOBUFS);
    }
    if (s.events.empty())
        return quiet(EAGAIN);
    // The eventfd stays readable while events are left: with two queued, two calls return devices
    // and the third returns null with EAGAIN and clears the signal. The device map is not touched
    // here, as queueAdd() and queueRemove() have already changed it. Each event has its own copy
    // of the script, so an "add" still tells its IDs after the device has been unplugged.
    const StandInSystem::Event event = s.events.front();
    s.events.pop_front();
    return describe(event.script, event.action, event.action == "remove");
}

const char* udev_device_get_action(struct udev_device* device)
{
    // Devices looked up by syspath are made with an empty action, so they give null here; only
    // those from the monitor have one.
    return device->action.empty() ? nullptr : device->action.c_str();
}

const char* udev_device_get_devnode(struct udev_device* device)
{
    return device->devnode.empty() ? nullptr : device->devnode.c_str();
}

struct udev_device* udev_device_get_parent_with_subsystem_devtype(struct udev_device* device, const char* subsystem,
                                                                  const char*)
{
    // A std::string must not be built from null, so a null subsystem becomes empty text and
    // matches no parent.
    const std::string wanted = subsystem ? subsystem : "";
    if (wanted == "usb")
        return device->usbParent.get();
    if (wanted == "hid")
        return device->hidParent.get();
    return nullptr;
}

const char* udev_device_get_sysattr_value(struct udev_device* device, const char* sysattr)
{
    return textOrNull(device->sysattrs, sysattr);
}

const char* udev_device_get_property_value(struct udev_device* device, const char* key)
{
    return textOrNull(device->properties, key);
}

struct udev_device* udev_device_unref(struct udev_device* device)
{
    return release(device);
}

struct udev_device* udev_device_new_from_syspath(struct udev*, const char* syspath)
{
    StandInSystem& s = sys();
    const std::lock_guard lock(s.mutex);
    // Paths are computed from the nodes and compared, so a device unplugged between the scan and
    // this lookup gives null, which the caller must expect.
    for (const auto& [node, device] : s.devices)
        if (device.present && syspathOf(node) == syspath)
            return describe(device.script, "", false);
    return nullptr;
}

struct udev_enumerate* udev_enumerate_new(struct udev*)
{
    const std::lock_guard lock(sys().mutex);
    ++sys().udevObjectsAlive;
    return new udev_enumerate;
}

int udev_enumerate_add_match_subsystem(struct udev_enumerate*, const char*)
{
    return 0;
}

int udev_enumerate_scan_devices(struct udev_enumerate* enumerate)
{
    StandInSystem& s = sys();
    const std::lock_guard lock(s.mutex);
    // A second scan starts afresh, which makes entries from the first one invalid.
    enumerate->entries.clear();
    // The map sorts by node text, so "/dev/hidraw10" is listed before "/dev/hidraw2".
    for (const auto& [node, device] : s.devices) {
        if (!device.present)
            continue;
        auto entry = std::make_unique<udev_list_entry>();
        entry->name = syspathOf(node);
        // The previous entry is linked before the new one is pushed, while back() is still its
        // predecessor.
        if (!enumerate->entries.empty())
            enumerate->entries.back()->next = entry.get();
        enumerate->entries.push_back(std::move(entry));
    }
    return 0;
}

struct udev_list_entry* udev_enumerate_get_list_entry(struct udev_enumerate* enumerate)
{
    // Null both before a scan and when nothing is present, so a caller's loop simply does not
    // start.
    return enumerate->entries.empty() ? nullptr : enumerate->entries.front().get();
}

struct udev_list_entry* udev_list_entry_get_next(struct udev_list_entry* entry)
{
    // Null after the last entry, which ends the walk.
    return entry->next;
}

const char* udev_list_entry_get_name(struct udev_list_entry* entry)
{
    return entry->name.c_str();
}

struct udev_enumerate* udev_enumerate_unref(struct udev_enumerate* enumerate)
{
    // Frees the entries as well, so names taken from them must be copied or used up before this
    // call.
    return release(enumerate);
}
