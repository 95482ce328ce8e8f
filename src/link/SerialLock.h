#pragma once
#include <QString>

// The lock file Qt SerialPort takes for a serial device while it holds it open (QLockFile's
// format, in the first lock folder it can use: /var/lock, ..., /run/lock), read to tell a
// device another program holds from one that a program which has ended left locked. Such a
// lock stays where its owner died without closing the port; Qt removes it when the lock's
// owner is this user, but not for another user, since the lock folder lets only the owner
// delete the file.
class SerialLock {
public:
    explicit SerialLock(const QString& devicePath);
    // Where the lock of devicePath is, with or without a lock there: LCK..pts_0 for /dev/pts/0.
    static QString pathFor(const QString& devicePath);
    // A lock file read from `lockPath` (tests use a folder of their own).
    static SerialLock at(const QString& lockPath);

    QString path() const { return lockPath; }
    // The lock names a process of this machine that no longer runs. A lock that cannot be
    // read, or names another machine, counts as held.
    bool heldByEndedProgram() const { return ended; }
    // The account the lock file belongs to (its name, or its number when it has none).
    QString owner() const { return ownerName; }

private:
    SerialLock() = default;
    void read();

    QString lockPath;
    bool ended = false;
    QString ownerName;
};
