/*
 * Wraps the system's file calls, encoding paths to bytes on the way in and decoding listed names
 * on the way out. Opening and removing return the reason for a failure as text, empty on success;
 * the queries answer a failure with false, an invalid date, -1 or an empty list.
 */
#include "NativeFile.h"

#include "FileName.h"
#include "SystemError.h"

#include <QFile>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace NativeFile {

QString kindRefusal(unsigned mode)
{
    return S_ISDIR(mode) ? QStringLiteral("it is a folder") : QStringLiteral("it is not a regular file");
}

QString openForReading(QFile& file, const QString& path)
{
    const QByteArray name = FileName::encode(path);
    // O_NONBLOCK lets the open of a pipe return at once instead of waiting for a writer. The kind
    // is checked afterwards on the descriptor, so the file checked is the very one that is read.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return SystemError::text(errno);
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // Saved before close can change it. A mode of 0 means fstat itself failed, as st started
        // zeroed, so the system's reason is given instead of the kind.
        const int e = errno;
        ::close(fd);
        return st.st_mode != 0 ? kindRefusal(st.st_mode) : SystemError::text(e);
    }
    // A regular file never blocks; reads go on as usual.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Once this succeeds, file owns the descriptor and closes it.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return file.errorString();
    }
    return {};
}

bool isRegularFile(const QString& path)
{
    struct stat st {};
    return stat(FileName::encode(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

QDateTime modified(const QString& path)
{
    struct stat st {};
    if (stat(FileName::encode(path).constData(), &st) != 0)
        return {};
    return QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000);
}

qint64 size(const QString& path)
{
    struct stat st {};
    if (stat(FileName::encode(path).constData(), &st) != 0)
        return -1;
    return qint64(st.st_size);
}

QStringList filesEndingWith(const QString& folder, const QString& suffix)
{
    QStringList names;
    const QByteArray where = FileName::encode(folder);
    // Closes the folder on every way out of the function.
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(where.constData()), closedir);
    if (!dir)
        return names;
    while (const dirent* entry = readdir(dir.get())) {
        const QString name = FileName::decode(QByteArray(entry->d_name));
        // Hidden files are left out, as a file manager does (a temporary file among them).
        if (name.startsWith(QLatin1Char('.')) || !name.endsWith(suffix, Qt::CaseInsensitive))
            continue;
        struct stat st {};
        // Flag 0 follows links, so a link to a regular file is listed too.
        if (fstatat(dirfd(dir.get()), entry->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (faccessat(dirfd(dir.get()), entry->d_name, R_OK, 0) != 0)
            continue;
        names << name;
    }
    return names;
}

QString remove(const QString& path)
{
    if (::unlink(FileName::encode(path).constData()) == 0 || errno == ENOENT)
        return {};
    return SystemError::text(errno);
}

}
