#include "ConnectAdvice.h"

#include <map>

namespace {

// "a", "a and b", "a, b and c", "a, b, c and 4 more".
QString nameList(const QStringList& names)
{
    constexpr qsizetype kNamed = 3;
    if (names.size() == 1)
        return names[0];
    if (names.size() <= kNamed)
        return names.first(names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + names.last();
    return names.first(kNamed).join(QStringLiteral(", ")) + QStringLiteral(" and %1 more").arg(names.size() - kNamed);
}

QString portsPhrase(const QStringList& paths)
{
    return (paths.size() == 1 ? QStringLiteral("The serial port ") : QStringLiteral("The serial ports ")) +
           nameList(paths);
}

// One sentence a line: a long reason and what to do about it read better apart.
QStringList sentences(const QString& text)
{
    QStringList lines = text.split(QStringLiteral(". "), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        lines[i] += QLatin1Char('.');
    return lines;
}

}

namespace ConnectAdvice {

const QString kDemo = QStringLiteral("To try ORVA without a logger: orva --demo");

QString lookingFor(bool usbEnabled, bool rs232Enabled)
{
    if (usbEnabled && rs232Enabled)
        return QStringLiteral("ORVA looks for a logger on USB and RS-232.");
    if (usbEnabled)
        return QStringLiteral("ORVA looks for a logger on USB; RS-232 is switched off in Settings.");
    if (rs232Enabled)
        return QStringLiteral("ORVA looks for a logger on RS-232; USB is switched off in Settings.");
    return QStringLiteral("USB and RS-232 are both switched off in Settings.");
}

QString noLogger(bool usbEnabled, bool rs232Enabled)
{
    return QStringLiteral("No logger is connected: check that it is switched on and its cable is plugged in. ") +
           lookingFor(usbEnabled, rs232Enabled);
}

QStringList serialLines(const std::vector<SerialOpenResult>& ports)
{
    std::vector<QString> groups; // in the order first met
    std::map<QString, QStringList> deniedByGroup;
    QStringList inUse;
    QStringList leftLocked; // one line each: each has its own lock file to remove
    for (const SerialOpenResult& port : ports) {
        if (port.outcome == SerialOpenResult::Outcome::InUse)
            inUse << port.path;
        if (port.outcome == SerialOpenResult::Outcome::LeftLocked)
            leftLocked << portsPhrase({port.path}) +
                              QStringLiteral(" is locked by a program that has ended: remove its lock file %1 (owned by %2).")
                                  .arg(port.lockFile, port.lockOwner);
        if (port.outcome != SerialOpenResult::Outcome::Denied)
            continue;
        if (!deniedByGroup.count(port.group))
            groups.push_back(port.group);
        deniedByGroup[port.group] << port.path;
    }
    QStringList lines;
    for (const QString& group : groups) {
        const QStringList& paths = deniedByGroup[group];
        lines << portsPhrase(paths) + (paths.size() == 1 ? QStringLiteral(" refuses") : QStringLiteral(" refuse")) +
                     QStringLiteral(" this user: add yourself to the group %1 and log in again.").arg(group);
    }
    if (!inUse.isEmpty())
        lines << portsPhrase(inUse) +
                     (inUse.size() == 1 ? QStringLiteral(" is in use by another program.")
                                        : QStringLiteral(" are in use by other programs."));
    return lines + leftLocked;
}

QStringList lines(const ConnectFindings& findings)
{
    QStringList lines{lookingFor(findings.usbEnabled, findings.rs232Enabled)};
    // A logger attached before USB was switched off is still there to be told of.
    lines << sentences(findings.usbOpenFailure);
    if (findings.rs232Enabled)
        lines << serialLines(findings.serialPorts);
    lines << kDemo;
    return lines;
}

}
