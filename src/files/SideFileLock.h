#pragma once
#include <QLockFile>
#include <QString>

// The lock that every writer and remover of one side file holds, so that two windows (or a
// window and `orva download`) never write it from what it held before the other one's write:
// a file "<side file>.lock" beside it. A holder that died is noticed at once on this computer,
// and after kStaleMs from any other.
class SideFileLock {
public:
    static constexpr int kStaleMs = 10000;

    enum class Taken {
        Held,        // this holder has it until destruction
        Busy,        // another holder kept it for the whole wait
        Unavailable, // no lock can be made there (a read-only or missing folder): go on without
    };

    explicit SideFileLock(const QString& sidePath);
    // Waits at most waitMs for the lock.
    Taken take(int waitMs);

    static QString pathFor(const QString& sidePath);

private:
    QLockFile lock;
};
