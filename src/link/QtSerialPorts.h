#pragma once
#include "SerialPorts.h"

#include <QObject>
#include <QStringList>
#include <memory>
#include <vector>

class QSerialPort;

// The serial ports of the system through QSerialPort, at 9600 baud, 8 data bits, no parity,
// 1 stop bit. The inventory is QSerialPortInfo::availablePorts() in its order, followed by
// the device paths in the environment variable ORVA_SERIAL_PORTS (colon-separated; that is
// how a pseudo-terminal is found, which the system does not list). Instance k is the k-th
// port of the inventory at the last scan. A port that fails (an adapter pulled out) is
// closed and opened again by the next scan.
class QtSerialPorts : public QObject, public SerialPorts {
public:
    // With `fixedPorts`, the inventory is that list alone (a port named on the command line).
    explicit QtSerialPorts(QStringList fixedPorts = {}, QObject* parent = nullptr);
    ~QtSerialPorts() override;

    static const QString kPortsVariable; // ORVA_SERIAL_PORTS
    static QStringList inventory();
    // The paths of ORVA_SERIAL_PORTS, the inventory's last ones.
    static QStringList namedPorts();

    void scan(int keepInstance) override;
    void send(int instance, const QByteArray& bytes) override;
    std::vector<SerialOpenResult> lastScan() const override;

    bool isOpen(int instance) const;
    QString portPath(int instance) const;
    // Why the last opening of the instance failed; empty when it is open or was never tried.
    QString openError(int instance) const;

private:
    struct Instance;
    void open(int instance, const QString& path);
    void failed(int instance);
    Instance* at(int instance) const;

    QStringList fixed;
    std::vector<std::unique_ptr<Instance>> instances; // index 0 is never used
    int scanned = 0; // ports in the last scan's inventory
};
