#pragma once
#include <QFile>
#include <QString>
#include <sys/mount.h>
#include <unistd.h>

// A file that cannot be deleted: mounted over itself, so that unlinking it fails with
// "Device or resource busy" while its folder stays writable. Mounting needs root (as in CI);
// without it `mounted` is false and the test skips.
struct BusyFile {
    QByteArray path;
    bool mounted = false;

    explicit BusyFile(const QString& file) : path(QFile::encodeName(file))
    {
        mounted = geteuid() == 0 && mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) == 0;
    }
    ~BusyFile()
    {
        if (mounted)
            umount2(path.constData(), MNT_DETACH);
    }
    BusyFile(const BusyFile&) = delete;
    BusyFile& operator=(const BusyFile&) = delete;
};
