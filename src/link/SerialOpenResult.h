#pragma once
#include <QString>

// What became of the last attempt to open a serial port, for the user to read.
struct SerialOpenResult {
    // LeftLocked: the lock file of a program that has ended keeps it, and this user may not
    // remove it. Missing: there is no such device (a path named by hand, a pseudo-terminal
    // that has gone).
    enum class Outcome { Opened, Denied, InUse, LeftLocked, Missing, Failed };

    QString path;
    Outcome outcome = Outcome::Opened;
    QString group;  // Denied: the group that may open the device (dialout unless it says otherwise)
    QString reason; // Failed: the system's words
    QString lockFile;  // LeftLocked: the lock file, and the account it belongs to
    QString lockOwner;
    QString namedIn; // Missing: the environment variable that named the path, if one did

    bool failed() const { return outcome != Outcome::Opened; }
    bool operator==(const SerialOpenResult&) const = default;
    // Why it could not be opened and, where the user can mend it, how: "permission denied:
    // add yourself to the group dialout and log in again", "it is in use by another program",
    // "a program that has ended left it locked: remove its lock file /run/lock/LCK..ttyS0
    // (owned by root)", "it does not exist (named in ORVA_SERIAL_PORTS)", or the system's
    // reason ("Input/output error"); empty when it opened.
    QString text() const;
};
