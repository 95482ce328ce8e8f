/*
 * Scans the ports once and words each result as a numbered line, counting from 1, with the outcome
 * of opening it.
 */
#include "SerialPortList.h"

#include "link/SerialPorts.h"

#include <QSerialPortInfo>

namespace SerialPortList {

QStringList lines(SerialPorts& ports)
{
    ports.scan(0);
    QStringList found;
    int instance = 0;
    for (const SerialOpenResult& port : ports.lastScan()) {
        QString line = QStringLiteral("%1  %2").arg(++instance).arg(port.path);
        const QString description = QSerialPortInfo(port.path).description();
        // Without a description the brackets are left out, as in "2  /dev/ttyS0: opened".
        if (!description.isEmpty())
            line += QStringLiteral("  (%1)").arg(description);
        found << line + QStringLiteral(": ") + (port.failed() ? port.text() : QStringLiteral("opened"));
    }
    return found;
}

}
