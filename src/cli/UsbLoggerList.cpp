/*
 * Gathers the handles of matching devices in a callback while the event loop runs, then opens them
 * one by one and words each outcome. The handles are used only between Connect and Disconnect.
 */
#include "UsbLoggerList.h"

#include "link/LoggerLink.h"
#include "link/hid/HidLibrary.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <vector>

namespace UsbLoggerList {

QStringList lines(HidLibrary& hid, int settleMs)
{
    std::vector<HidHandle> loggers;
    HidLibrary::Notifications notifications;
    notifications.plugged = [&](HidHandle handle) {
        if (LoggerLink::isLoggerDevice(hid.GetVendorID(handle), hid.GetProductID(handle)))
            loggers.push_back(handle);
    };
    hid.Connect(notifications);
    QElapsedTimer settle;
    settle.start();
    // Events are processed for the whole time, even after a logger was reported, because another
    // may follow.
    while (settle.elapsed() < settleMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

    QStringList found;
    for (const HidHandle handle : loggers) {
        // Each ID is padded to four hex digits, so 0x7d0 becomes "07D0".
        const QString ids = QStringLiteral("%1:%2")
                                .arg(hid.GetVendorID(handle), 4, 16, QLatin1Char('0'))
                                .arg(hid.GetProductID(handle), 4, 16, QLatin1Char('0'))
                                .toUpper();
        hid.SetReadNotify(handle, true); // opens it, as the window does
        const HidOpenResult result = hid.OpenResult(handle);
        // A failure comes first; an opened logger without a path is listed by its IDs alone.
        if (result.failed())
            found << ids + QStringLiteral(": ") + result.text();
        else if (!result.path.isEmpty())
            found << ids + QStringLiteral(" at ") + result.path + QStringLiteral(": opened");
        else
            found << ids + QStringLiteral(": opened");
    }
    hid.Disconnect();
    return found;
}

}
