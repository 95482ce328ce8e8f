/*
 * Words the outcome of an open attempt for the user, filling in the fields that belong to that
 * outcome.
 */
#include "SerialOpenResult.h"

QString SerialOpenResult::text() const
{
    switch (outcome) {
    case Outcome::Opened:
        return {};
    case Outcome::Denied:
        return QStringLiteral("permission denied: add yourself to the group %1 and log in again").arg(group);
    case Outcome::InUse:
        return QStringLiteral("it is in use by another program");
    case Outcome::LeftLocked:
        // Both values go in with one arg call, so a % sign in the file name is not taken for a
        // placeholder.
        return QStringLiteral("a program that has ended left it locked: remove its lock file %1 (owned by %2)")
            .arg(lockFile, lockOwner);
    case Outcome::Missing:
        return namedIn.isEmpty() ? QStringLiteral("it does not exist")
                                 : QStringLiteral("it does not exist (named in %1)").arg(namedIn);
    case Outcome::Failed:
        break;
    }
    return reason;
}
