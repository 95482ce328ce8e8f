#pragma once
#include "SerialOpenResult.h"

#include <QString>
#include <QStringList>
#include <vector>

// What the program found on its way to a logger: the transports switched on, and each
// device found that cannot be used.
struct ConnectFindings {
    bool usbEnabled = true;
    bool rs232Enabled = true;
    // Why the attached USB logger cannot be opened (with what to do); empty when it can.
    QString usbOpenFailure;
    // The ports of the last serial scan.
    std::vector<SerialOpenResult> serialPorts;
};

// The guidance for a user who has no usable logger, one short line each: shown on the
// live view's connect page and by `orva ports`.
namespace ConnectAdvice {
extern const QString kDemo;
// Said at once by a command that needs a logger when there is none: what to check.
QString noLogger(bool usbEnabled, bool rs232Enabled);
// Where the program looks, or that it cannot look anywhere.
QString lookingFor(bool usbEnabled, bool rs232Enabled);
// The ports that refuse this user, by the group that would let them in, the ports in use by
// other programs, each port a program that has ended left locked, and the ports that cannot
// be opened otherwise (missing, failing), by their reason; ports that opened say nothing.
QStringList serialLines(const std::vector<SerialOpenResult>& ports);
// Where it looks, what stands in the way on the transports switched on, and the demo.
QStringList lines(const ConnectFindings& findings);
}
