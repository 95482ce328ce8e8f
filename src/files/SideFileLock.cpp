/*
 * Takes a lock file beside the side file and sorts failures by cause.
 */
#include "SideFileLock.h"

#include <chrono>

SideFileLock::SideFileLock(const QString& sidePath) : lock(pathFor(sidePath))
{
    lock.setStaleLockTime(std::chrono::milliseconds(kStaleMs));
}

QString SideFileLock::pathFor(const QString& sidePath)
{
    return sidePath + QStringLiteral(".lock");
}

SideFileLock::Taken SideFileLock::take(int waitMs)
{
    if (lock.tryLock(std::chrono::milliseconds(waitMs)))
        return Taken::Held;
    // Only LockFailedError means another holder; a permission error gives Unavailable.
    return lock.error() == QLockFile::LockFailedError ? Taken::Busy : Taken::Unavailable;
}
