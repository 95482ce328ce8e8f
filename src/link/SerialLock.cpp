#include "SerialLock.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QStringList>
#include <QSysInfo>
#include <cerrno>
#include <csignal>

namespace {

// The folders Qt SerialPort tries, in its order.
QStringList lockFolders()
{
    return {QStringLiteral("/var/lock"),       QStringLiteral("/etc/locks"), QStringLiteral("/var/spool/locks"),
            QStringLiteral("/var/spool/uucp"), QStringLiteral("/tmp"),       QStringLiteral("/var/tmp"),
            QStringLiteral("/var/lock/lockdev"), QStringLiteral("/run/lock"),
            QStandardPaths::writableLocation(QStandardPaths::TempLocation)};
}

// Whether process `pid` runs. One that has exited but whose parent has not collected it yet
// holds no files any more (its state in the process table reads Z); a process of another
// user cannot be signalled but runs all the same.
bool processRuns(qint64 pid)
{
    if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll(); // "pid (name) state ..."; the name may hold blanks
    const qsizetype nameEnd = line.lastIndexOf(')');
    if (nameEnd < 0 || nameEnd + 2 >= line.size())
        return true;
    const char state = line[nameEnd + 2];
    return state != 'Z' && state != 'X';
}

}

SerialLock::SerialLock(const QString& devicePath) : SerialLock(at(pathFor(devicePath))) {}

QString SerialLock::pathFor(const QString& devicePath)
{
    QString name = devicePath.startsWith(QLatin1String("/dev/")) ? devicePath.mid(5) : devicePath;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    const QString file = QStringLiteral("/LCK..") + name;
    for (const QString& folder : lockFolders()) {
        const QFileInfo info(folder);
        if (info.isReadable() && (QFile::exists(folder + file) || info.isWritable()))
            return folder + file;
    }
    return {};
}

SerialLock SerialLock::at(const QString& lockPath)
{
    SerialLock lock;
    lock.lockPath = lockPath;
    lock.read();
    return lock;
}

void SerialLock::read()
{
    const QFileInfo file(lockPath);
    if (lockPath.isEmpty() || !file.exists())
        return;
    ownerName = file.owner().isEmpty() ? QString::number(file.ownerId()) : file.owner();
    qint64 pid = 0;
    QString host;
    QString application;
    if (!QLockFile(lockPath).getLockInfo(&pid, &host, &application) || pid <= 0)
        return;
    // A process number means nothing on another machine (a lock folder shared over the network).
    if (!host.isEmpty() && host != QSysInfo::machineHostName())
        return;
    ended = !processRuns(pid);
}
