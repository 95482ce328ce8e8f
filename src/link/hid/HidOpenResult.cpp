/*
 * Builds the user's sentence about a failed open from the error number or, when that is 0, from
 * the library's own detail.
 */
#include "HidOpenResult.h"

#include <cerrno>
#include <cstring>

bool HidOpenResult::denied() const
{
    return error == EACCES || error == EPERM;
}

QString HidOpenResult::text() const
{
    if (!failed())
        return {};
    QString reason;
    if (denied())
        reason = QStringLiteral("permission denied");
    else if (error != 0)
        reason = QString::fromLocal8Bit(std::strerror(error));
    else
        reason = detail;
    // The reason follows a colon, so "Input/output error" becomes "input/output error"; an empty
    // one has no first letter to change.
    if (!reason.isEmpty())
        reason[0] = reason[0].toLower();
    QString text = QStringLiteral("The USB logger at %1 cannot be opened: %2.")
                       .arg(path.isEmpty() ? QStringLiteral("(unknown node)") : path, reason);
    if (denied())
        text += QStringLiteral(" Install the udev rule (see README) and plug it in again.");
    return text;
}
