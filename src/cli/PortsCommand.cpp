#include "Commands.h"
#include "CommandOutput.h"

#include "link/LoggerLink.h"
#include "link/QtSerialPorts.h"
#include "link/hid/HidLibraryFactory.h"

#include <QCoreApplication>
#include <QElapsedTimer>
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
    std::unique_ptr<HidLibrary> hid = makeHidLibrary(false);
    QStringList loggers;
    HidLibrary::Notifications notifications;
    notifications.plugged = [&](HidHandle handle) {
        const uint32_t vendor = hid->GetVendorID(handle);
        const uint32_t product = hid->GetProductID(handle);
        if (LoggerLink::isLoggerDevice(vendor, product))
            loggers << QStringLiteral("%1:%2").arg(vendor, 4, 16, QLatin1Char('0')).arg(product, 4, 16, QLatin1Char('0')).toUpper();
    };
    hid->Connect(notifications);
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < kUsbSettleMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    hid->Disconnect();

    out << "USB loggers:\n";
    if (loggers.isEmpty())
        out << "  none\n";
    for (const QString& ids : loggers)
        out << "  " << ids << "\n";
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
