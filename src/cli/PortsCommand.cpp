#include "Commands.h"
#include "CommandOutput.h"

#include "UsbLoggerList.h"
#include "link/QtSerialPorts.h"
#include "link/hid/HidLibraryFactory.h"

#include <QSerialPortInfo>
#include <QTextStream>

namespace Commands {

namespace {

// How long the USB library may take to report the devices present at connection.
constexpr int kUsbSettleMs = 200;

void listSerialPorts(QTextStream& out)
{
    out << "Serial ports:\n";
    const QStringList paths = QtSerialPorts::inventory();
    if (paths.isEmpty())
        out << "  none\n";
    for (int k = 0; k < paths.size(); ++k) {
        const QSerialPortInfo info(paths[k]);
        out << "  " << (k + 1) << "  " << paths[k];
        if (!info.description().isEmpty())
            out << "  (" << info.description() << ")";
        out << "\n";
    }
}

void listUsbLoggers(QTextStream& out)
{
    const std::unique_ptr<HidLibrary> hid = makeHidLibrary(false);
    const QStringList loggers = UsbLoggerList::lines(*hid, kUsbSettleMs);
    out << "USB loggers:\n";
    if (loggers.isEmpty())
        out << "  none\n";
    for (const QString& line : loggers)
        out << "  " << line << "\n";
}

}

int ports(const QStringList& args)
{
    if (!args.isEmpty()) {
        QTextStream(stderr) << "orva ports: takes no arguments\n";
        return 2;
    }
    QString text;
    {
        QTextStream out(&text);
        listSerialPorts(out);
        listUsbLoggers(out);
    }
    if (const QString reason = CommandOutput::toStdout(text.toLocal8Bit()); !reason.isEmpty()) {
        QTextStream(stderr) << "orva ports: cannot write to standard output: " << reason << "\n";
        return 1;
    }
    return 0;
}

}
