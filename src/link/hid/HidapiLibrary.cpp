#include "HidapiLibrary.h"

#include "HidReportReader.h"
#include "HidReportWriter.h"
#include "UdevHidMonitor.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <deque>
#include <hidapi/hidapi.h>
#include <map>

namespace {
// A freshly plugged node may still belong to root until udev has applied its rules.
constexpr int kOpenRetryWindowMs = 5000;
constexpr int kOpenRetryIntervalMs = 200;
// Reports waiting to be read; a reader that never reads must not make this grow forever.
constexpr size_t kMaxQueuedReports = 1024;
}

struct HidapiLibrary::Impl {
    struct Device {
        QString node;
        uint32_t vendorId = 0;
        uint32_t productId = 0;
        bool present = false;
        bool readNotify = false;
        std::unique_ptr<HidReportWriter> writer; // owns the write handle; set while open
        hid_device* readHandle = nullptr;         // reads, on the reader thread alone
        int session = 0; // which opening a report belongs to
        std::unique_ptr<HidReportReader> reader;
        std::deque<HidBuffer> reports;
        QDeadlineTimer retryUntil;
        HidOpenResult lastOpen;
    };

    Notifications notify;
    // Every device seen in the connection, by a handle never given to another: an unplug
    // notification still finds the IDs of the device that went, also when its node was
    // taken by a new device before the notification was delivered.
    std::map<HidHandle, Device> devices;
    HidHandle nextHandle = 1;
    bool connected = false;
    std::unique_ptr<QObject> context; // owns posted notifications and timers
    std::unique_ptr<UdevHidMonitor> monitor;
    QTimer* retryTimer = nullptr;

    template <typename F> void post(F call)
    {
        QMetaObject::invokeMethod(context.get(), std::move(call), Qt::QueuedConnection);
    }
    void postPlugged(HidHandle h) { post([this, h] { if (notify.plugged) notify.plugged(h); }); }
    void postUnplugged(HidHandle h) { post([this, h] { if (notify.unplugged) notify.unplugged(h); }); }
    void postChanged() { post([this] { if (notify.listChanged) notify.listChanged(); }); }

    Device* find(HidHandle h)
    {
        auto it = devices.find(h);
        return it == devices.end() ? nullptr : &it->second;
    }
    HidHandle presentAt(const QString& node) const
    {
        for (const auto& [h, device] : devices)
            if (device.present && device.node == node)
                return h;
        return 0;
    }

    void added(const UdevHidMonitor::Device& seen);
    void removed(const UdevHidMonitor::Device& seen);
    void relisted(const std::vector<UdevHidMonitor::Device>& present);
    bool open(HidHandle h, Device& device);
    bool openFailed(Device& device, hid_device* opened);
    void close(Device& device);
    void retryOpening();
    void reportArrived(HidHandle h, int session, const HidBuffer& report);
    void readerFailed(HidHandle h, int session);
};

void HidapiLibrary::Impl::added(const UdevHidMonitor::Device& seen)
{
    if (presentAt(seen.node))
        return; // seen by both the enumeration and the monitor
    const HidHandle h = nextHandle++;
    Device& device = devices[h];
    device.node = seen.node;
    device.present = true;
    device.vendorId = seen.vendorId;
    device.productId = seen.productId;
    device.lastOpen.path = seen.node;
    postPlugged(h);
    postChanged();
}

void HidapiLibrary::Impl::removed(const UdevHidMonitor::Device& seen)
{
    const HidHandle h = presentAt(seen.node);
    Device* device = find(h);
    if (!device)
        return;
    close(*device);
    device->present = false;
    device->readNotify = false;
    postUnplugged(h);
    postChanged();
}

void HidapiLibrary::Impl::relisted(const std::vector<UdevHidMonitor::Device>& present)
{
    std::vector<UdevHidMonitor::Device> gone;
    // A node now held by a device with other IDs is another device: the old one went.
    for (const auto& entry : devices) {
        // Not a structured binding: clang 14, which builds the fuzz targets, cannot capture one.
        const auto& device = entry.second;
        const bool listed = std::any_of(present.begin(), present.end(), [&](const UdevHidMonitor::Device& d) {
            return d.node == device.node && d.vendorId == device.vendorId && d.productId == device.productId;
        });
        if (device.present && !listed)
            gone.push_back({device.node, device.vendorId, device.productId});
    }
    for (const UdevHidMonitor::Device& seen : gone)
        removed(seen);
    for (const UdevHidMonitor::Device& seen : present)
        added(seen);
}

bool HidapiLibrary::Impl::open(HidHandle h, Device& device)
{
    if (device.writer)
        return true;
    if (!device.present)
        return false;
    // hidapi keeps one error text per device handle, which every read and write replaces
    // (freeing the old one): reads on the reader thread and writes on the writer thread on
    // the same handle would race on it. Each thread gets a handle of its own.
    const QByteArray path = device.node.toLocal8Bit();
    hid_device* writeHandle = hid_open_path(path.constData());
    if (!writeHandle)
        return openFailed(device, nullptr);
    device.readHandle = hid_open_path(path.constData());
    if (!device.readHandle)
        return openFailed(device, writeHandle);
    device.lastOpen = {device.node, 0, {}};
    const QString node = device.node;
    device.writer = std::make_unique<HidReportWriter>(writeHandle, [node](const QString& why) {
        qWarning("USB: writing to %s failed (%s); the question will be asked again", qPrintable(node),
                 qPrintable(why));
    });
    const int session = ++device.session;
    QObject* target = context.get();
    device.reader = std::make_unique<HidReportReader>(
        device.readHandle,
        [this, target, h, session](const HidBuffer& report) {
            QMetaObject::invokeMethod(target, [this, h, session, report] { reportArrived(h, session, report); },
                                      Qt::QueuedConnection);
        },
        [this, target, h, session] {
            QMetaObject::invokeMethod(target, [this, h, session] { readerFailed(h, session); },
                                      Qt::QueuedConnection);
        });
    return true;
}

// Keeps why the open failed (the system's error number and hidapi's text, taken before any
// other call can change them) and lets go of a handle already opened.
bool HidapiLibrary::Impl::openFailed(Device& device, hid_device* opened)
{
    const int error = errno;
    const wchar_t* text = hid_error(nullptr);
    device.lastOpen = {device.node, error, text ? QString::fromWCharArray(text) : QString()};
    if (!device.lastOpen.failed())
        device.lastOpen.detail = QStringLiteral("the HID library gave no reason");
    if (opened)
        hid_close(opened);
    device.readHandle = nullptr;
    return false;
}

void HidapiLibrary::Impl::close(Device& device)
{
    device.reader.reset(); // joins the thread before its handle goes
    if (device.readHandle)
        hid_close(device.readHandle);
    device.readHandle = nullptr;
    device.writer.reset(); // its thread closes the write handle once no write is under way
    device.reports.clear();
    ++device.session;
}

void HidapiLibrary::Impl::retryOpening()
{
    bool waiting = false;
    for (auto& [h, device] : devices) {
        if (!device.present || device.writer || !device.readNotify || device.retryUntil.hasExpired())
            continue;
        if (!open(h, device))
            waiting = true;
    }
    if (!waiting)
        retryTimer->stop();
}

void HidapiLibrary::Impl::reportArrived(HidHandle h, int session, const HidBuffer& report)
{
    Device* device = find(h);
    if (!device || device->session != session || !device->readNotify)
        return;
    if (device->reports.size() >= kMaxQueuedReports)
        device->reports.pop_front();
    device->reports.push_back(report);
    if (notify.reportReady)
        notify.reportReady(h);
}

void HidapiLibrary::Impl::readerFailed(HidHandle h, int session)
{
    Device* device = find(h);
    if (device && device->session == session)
        close(*device); // udev reports the removal; a later write or SetReadNotify reopens
}

HidapiLibrary::HidapiLibrary() : d(std::make_unique<Impl>()) {}

HidapiLibrary::~HidapiLibrary()
{
    Disconnect();
}

void HidapiLibrary::Connect(Notifications notifications)
{
    if (d->connected)
        Disconnect();
    d->notify = std::move(notifications);
    d->context = std::make_unique<QObject>();
    d->retryTimer = new QTimer(d->context.get());
    d->retryTimer->setInterval(kOpenRetryIntervalMs);
    QObject::connect(d->retryTimer, &QTimer::timeout, d->context.get(), [this] { d->retryOpening(); });
    hid_init();
    d->connected = true;

    // Listen first, then list what is there, so that nothing plugged in between is missed.
    d->monitor = std::make_unique<UdevHidMonitor>();
    d->monitor->added = [this](const UdevHidMonitor::Device& seen) { d->added(seen); };
    d->monitor->removed = [this](const UdevHidMonitor::Device& seen) { d->removed(seen); };
    d->monitor->relisted = [this](const std::vector<UdevHidMonitor::Device>& present) { d->relisted(present); };
    for (const UdevHidMonitor::Device& seen : d->monitor->presentDevices())
        d->added(seen);
}

void HidapiLibrary::Disconnect()
{
    if (!d->connected)
        return;
    d->monitor.reset();
    for (auto& [h, device] : d->devices) {
        d->close(device);
        device.present = false;
        device.readNotify = false;
    }
    d->context.reset(); // drops notifications not yet delivered
    d->retryTimer = nullptr;
    d->connected = false;
    hid_exit();
}

uint32_t HidapiLibrary::GetVendorID(HidHandle handle)
{
    const Impl::Device* device = d->find(handle);
    return device ? device->vendorId : 0;
}

uint32_t HidapiLibrary::GetProductID(HidHandle handle)
{
    const Impl::Device* device = d->find(handle);
    return device ? device->productId : 0;
}

HidHandle HidapiLibrary::GetHandle(uint32_t vendorId, uint32_t productId)
{
    for (const auto& [h, device] : d->devices)
        if (device.present && device.vendorId == vendorId && device.productId == productId)
            return h;
    return 0;
}

void HidapiLibrary::SetReadNotify(HidHandle handle, bool enabled)
{
    Impl::Device* device = d->find(handle);
    if (!d->connected || !device || !device->present)
        return;
    device->readNotify = enabled;
    if (!enabled) {
        device->reports.clear();
        return;
    }
    if (!d->open(handle, *device)) {
        device->retryUntil = QDeadlineTimer(kOpenRetryWindowMs);
        d->retryTimer->start();
    }
}

bool HidapiLibrary::Read(HidHandle handle, HidBuffer& report)
{
    Impl::Device* device = d->find(handle);
    if (!device || device->reports.empty())
        return false;
    report = device->reports.front();
    device->reports.pop_front();
    return true;
}

void HidapiLibrary::WriteEx(uint32_t vendorId, uint32_t productId, const HidBuffer& report)
{
    const HidHandle h = GetHandle(vendorId, productId);
    Impl::Device* device = d->find(h);
    if (!d->connected || !device || !d->open(h, *device))
        return; // the link asks again when no answer comes
    HidBuffer out = report;
    out[0] = 0; // the logger's reports are unnumbered
    device->writer->write(out);
}

HidOpenResult HidapiLibrary::OpenResult(HidHandle handle)
{
    const Impl::Device* device = d->find(handle);
    return device ? device->lastOpen : HidOpenResult{};
}

HidBuffer HidapiLibrary::toInputBuffer(const uint8_t* bytes, int size)
{
    HidBuffer buffer{};
    if (size <= 0)
        return buffer;
    if (size >= int(buffer.size())) {
        std::copy_n(bytes, buffer.size(), buffer.begin());
        return buffer;
    }
    std::copy_n(bytes, size, buffer.begin() + 1);
    return buffer;
}

std::optional<std::pair<uint32_t, uint32_t>> HidapiLibrary::parseHidId(const QString& hidId)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9A-Fa-f]+:([0-9A-Fa-f]{1,8}):([0-9A-Fa-f]{1,8})$"));
    const QRegularExpressionMatch match = pattern.match(hidId.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    return std::make_pair(match.captured(1).toUInt(nullptr, 16), match.captured(2).toUInt(nullptr, 16));
}
