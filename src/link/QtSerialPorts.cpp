#include "QtSerialPorts.h"
#include "SerialLock.h"

#include <QFile>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The group that may open the device: its own group unless that is root's, else dialout.
QString deviceGroup(const QByteArray& path)
{
    struct stat st {};
    if (stat(path.constData(), &st) == 0 && st.st_gid != 0)
        if (const group* g = getgrgid(st.st_gid))
            return QString::fromLocal8Bit(g->gr_name);
    return QStringLiteral("dialout");
}

SerialOpenResult resultOf(const QString& path, SerialOpenResult::Outcome outcome, const QString& reason = {})
{
    SerialOpenResult result;
    result.path = path;
    result.outcome = outcome;
    result.reason = reason;
    return result;
}

// QSerialPort says "permission" both when the user may not open the device and when another
// program holds it (its lock file or exclusive mode); the device's own permissions tell them
// apart, and the lock file whether that program still runs.
SerialOpenResult openFailure(const QSerialPort& port, const QString& path)
{
    if (port.error() == QSerialPort::DeviceNotFoundError)
        return resultOf(path, SerialOpenResult::Outcome::Missing);
    if (port.error() != QSerialPort::PermissionError)
        return resultOf(path, SerialOpenResult::Outcome::Failed, port.errorString());
    SerialOpenResult result;
    result.path = path;
    const QByteArray device = QFile::encodeName(path);
    if (access(device.constData(), R_OK | W_OK) == 0) {
        const SerialLock lock(path);
        result.outcome = SerialOpenResult::Outcome::InUse;
        if (lock.heldByEndedProgram()) {
            result.outcome = SerialOpenResult::Outcome::LeftLocked;
            result.lockFile = lock.path();
            result.lockOwner = lock.owner();
        }
        return result;
    }
    result.outcome = SerialOpenResult::Outcome::Denied;
    result.group = deviceGroup(device);
    return result;
}

}

struct QtSerialPorts::Instance {
    std::unique_ptr<QSerialPort> port;
    QString path;
    SerialOpenResult result;
    bool closing = false; // a close after a failure is on its way
};

QtSerialPorts::QtSerialPorts(QStringList fixedPorts, QObject* parent)
    : QObject(parent), fixed(std::move(fixedPorts))
{
    instances.push_back(nullptr);
}

QtSerialPorts::~QtSerialPorts() = default;

const QString QtSerialPorts::kPortsVariable = QStringLiteral("ORVA_SERIAL_PORTS");

QStringList QtSerialPorts::inventory()
{
    QStringList paths;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        paths << info.systemLocation();
    return paths + namedPorts();
}

QStringList QtSerialPorts::namedPorts()
{
    return qEnvironmentVariable(kPortsVariable.toLatin1().constData()).split(QLatin1Char(':'), Qt::SkipEmptyParts);
}

QtSerialPorts::Instance* QtSerialPorts::at(int instance) const
{
    if (instance < 1 || instance >= int(instances.size()))
        return nullptr;
    return instances[size_t(instance)].get();
}

bool QtSerialPorts::isOpen(int instance) const
{
    const Instance* slot = at(instance);
    return slot && slot->port && slot->port->isOpen();
}

QString QtSerialPorts::portPath(int instance) const
{
    const Instance* slot = at(instance);
    return slot ? slot->path : QString();
}

QString QtSerialPorts::openError(int instance) const
{
    const Instance* slot = at(instance);
    return slot ? slot->result.text() : QString();
}

std::vector<SerialOpenResult> QtSerialPorts::lastScan() const
{
    std::vector<SerialOpenResult> results;
    for (int k = 1; k <= scanned; ++k)
        results.push_back(at(k)->result);
    return results;
}

void QtSerialPorts::scan(int keepInstance)
{
    const QStringList paths = fixed.isEmpty() ? inventory() : fixed;
    // The user's own paths come last; one that is not there is told as theirs.
    const qsizetype firstNamed = fixed.isEmpty() ? paths.size() - namedPorts().size() : paths.size();
    scanned = int(paths.size());
    for (int k = 1; k <= paths.size(); ++k) {
        if (k == keepInstance && isOpen(k))
            continue; // questions are in flight on it
        open(k, paths[k - 1]);
        SerialOpenResult& result = at(k)->result;
        if (result.outcome == SerialOpenResult::Outcome::Missing && k > firstNamed)
            result.namedIn = kPortsVariable;
    }
}

void QtSerialPorts::open(int instance, const QString& path)
{
    while (int(instances.size()) <= instance)
        instances.push_back(std::make_unique<Instance>());
    Instance& slot = *instances[size_t(instance)];
    if (!slot.port) {
        slot.port = std::make_unique<QSerialPort>();
        QSerialPort* port = slot.port.get();
        connect(port, &QSerialPort::readyRead, this, [this, instance, port] {
            const QByteArray bytes = port->readAll();
            if (!bytes.isEmpty() && received)
                received(instance, bytes);
        });
        connect(port, &QSerialPort::errorOccurred, this, [this, instance](QSerialPort::SerialPortError error) {
            // A vanished device fails at every read (a pseudo-terminal whose other side has
            // gone reports read errors without end): close it, outside its own signal, and
            // let the next scan open it again.
            if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError)
                return;
            Instance* slot = at(instance);
            if (!slot || slot->closing)
                return;
            slot->closing = true;
            QMetaObject::invokeMethod(this, [this, instance] { failed(instance); }, Qt::QueuedConnection);
        });
    }
    QSerialPort& port = *slot.port;
    slot.closing = false;
    if (port.isOpen())
        port.close();
    slot.path = path;
    port.setPortName(path);
    port.setBaudRate(QSerialPort::Baud9600);
    port.setDataBits(QSerialPort::Data8);
    port.setParity(QSerialPort::NoParity);
    port.setStopBits(QSerialPort::OneStop);
    port.setFlowControl(QSerialPort::NoFlowControl);
    if (port.open(QIODevice::ReadWrite))
        slot.result = resultOf(path, SerialOpenResult::Outcome::Opened);
    else
        slot.result = openFailure(port, path);
}

void QtSerialPorts::failed(int instance)
{
    Instance* slot = at(instance);
    if (!slot || !slot->closing)
        return;
    slot->closing = false;
    if (slot->port->isOpen()) {
        slot->result = resultOf(slot->path, SerialOpenResult::Outcome::Failed, slot->port->errorString());
        slot->port->close();
    }
}

void QtSerialPorts::send(int instance, const QByteArray& bytes)
{
    if (!isOpen(instance))
        return;
    at(instance)->port->write(bytes);
}
