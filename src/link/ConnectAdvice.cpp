#include "ConnectAdvice.h"

#include <algorithm>
#include <functional>
#include <utility>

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

using Outcome = SerialOpenResult::Outcome;

// The paths of the ports that came out as one of `outcomes`, grouped by keyOf(port), the
// groups in the order first met.
std::vector<std::pair<QString, QStringList>> pathsBy(const std::vector<SerialOpenResult>& ports,
                                                     std::initializer_list<Outcome> outcomes,
                                                     const std::function<QString(const SerialOpenResult&)>& keyOf)
{
    std::vector<std::pair<QString, QStringList>> groups;
    for (const SerialOpenResult& port : ports) {
        if (std::find(outcomes.begin(), outcomes.end(), port.outcome) == outcomes.end())
            continue;
        const QString key = keyOf(port);
        auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == key; });
        if (group == groups.end())
            group = groups.insert(groups.end(), {key, {}});
        group->second << port.path;
    }
    return groups;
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
    QStringList lines;
    for (const auto& [group, paths] : pathsBy(ports, {Outcome::Denied}, [](const SerialOpenResult& p) { return p.group; }))
        lines << portsPhrase(paths) + (paths.size() == 1 ? QStringLiteral(" refuses") : QStringLiteral(" refuse")) +
                     QStringLiteral(" this user: add yourself to the group %1 and log in again.").arg(group);
    for (const auto& [none, paths] : pathsBy(ports, {Outcome::InUse}, [](const SerialOpenResult&) { return QString(); }))
        lines << portsPhrase(paths) +
                     (paths.size() == 1 ? QStringLiteral(" is in use by another program.")
                                        : QStringLiteral(" are in use by other programs."));
    // One line each: each has its own lock file to remove.
    for (const SerialOpenResult& port : ports)
        if (port.outcome == Outcome::LeftLocked)
            lines << portsPhrase({port.path}) +
                         QStringLiteral(" is locked by a program that has ended: remove its lock file %1 (owned by %2).")
                             .arg(port.lockFile, port.lockOwner);
    // A port that does not exist or fails otherwise, in the words orva ports gives the reason:
    // "The serial port /dev/ttyS1 cannot be opened: Input/output error."
    for (const auto& [reason, paths] :
         pathsBy(ports, {Outcome::Missing, Outcome::Failed}, [](const SerialOpenResult& p) { return p.text(); }))
        lines << portsPhrase(paths) + QStringLiteral(" cannot be opened: ") + reason + QLatin1Char('.');
    return lines;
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
