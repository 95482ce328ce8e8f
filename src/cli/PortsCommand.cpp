/*
 * Builds the report of serial ports, USB loggers and advice as one string and hands it to standard
 * output in a single call. Each listing writes its own section, with "none" when it is empty.
 * Finding nothing is therefore still a success; only arguments (2) or a failed write (1) give
 * another exit code.
 */
#include "Commands.h"
#include "CommandOutput.h"

#include "SerialPortList.h"
#include "UsbLoggerList.h"
#include "common/SettingsStore.h"
#include "link/ConnectAdvice.h"
#include "link/QtSerialPorts.h"
#include "link/hid/HidLibraryFactory.h"

#include <QTextStream>

namespace Commands {

namespace {

// How long the USB library may take to report the devices present at connection.
constexpr int kUsbSettleMs = 200;

void listSerialPorts(QTextStream& out)
{
    QtSerialPorts serial;
    const QStringList ports = SerialPortList::lines(serial);
    out << "Serial ports:\n";
    if (ports.isEmpty())
        out << "  none\n";
    for (const QString& line : ports)
        out << "  " << line << "\n";
}

// Where the window looks, as its "Enable" boxes are stored, and how to try the program without a logger.
void adviseOnTheWindow(QTextStream& out)
{
    const SettingsStore store;
    out << "\n" << ConnectAdvice::lookingFor(store.switchedOn(Setting::ScanUSB), store.switchedOn(Setting::ScanRS232))
        << "\n" << ConnectAdvice::kDemo << "\n";
}

void listUsbLoggers(QTextStream& out)
{
    // False asks for the real devices; the live demo passes true to get the simulated logger.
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
        // The stream is gone before text is converted, so no output can still be held in it.
        QTextStream out(&text);
        listSerialPorts(out);
        listUsbLoggers(out);
        adviseOnTheWindow(out);
    }
    if (const QString reason = CommandOutput::toStdout(text.toLocal8Bit()); !reason.isEmpty()) {
        QTextStream(stderr) << "orva ports: cannot write to standard output: " << reason << "\n";
        return 1;
    }
    return 0;
}

}
