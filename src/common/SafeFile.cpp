#include "SafeFile.h"

#include "FileName.h"
#include "NativeFile.h"
#include "SystemError.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString reason(int errorNumber) { return SystemError::text(errorNumber); }

// The folder part of a path in the system's bytes ("." for a bare name).
QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    if (slash == 0)
        return QByteArrayLiteral("/");
    return path.left(slash);
}

// The file a replacement goes to: a symbolic link is kept and its target replaced.
QByteArray targetOf(const QByteArray& path)
{
    struct stat link {};
    if (lstat(path.constData(), &link) != 0 || !S_ISLNK(link.st_mode))
        return path;
    char resolved[PATH_MAX];
    return realpath(path.constData(), resolved) ? QByteArray(resolved) : path;
}

QString refusalOf(const QByteArray& path)
{
    if (path.isEmpty())
        return QStringLiteral("no file name given");
    if (path.endsWith('/'))
        return NativeFile::kindRefusal(S_IFDIR);
    struct stat st {};
    if (stat(path.constData(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            return NativeFile::kindRefusal(st.st_mode);
        if (access(path.constData(), W_OK) != 0)
            return reason(errno);
    } else if (errno != ENOENT) {
        return reason(errno);
    }
    if (access(folderOf(path).constData(), W_OK | X_OK) != 0)
        return reason(errno);
    return {};
}

int writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(std::min<qsizetype>(left, 1 << 30)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += n;
        left -= n;
    }
    return 0;
}

mode_t creationMode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// The temporary file beside the target: hidden, and never named like a download file.
QByteArray temporaryTemplate(const QByteArray& target)
{
    const QByteArray folder = folderOf(target);
    QByteArray name = target.mid(target.lastIndexOf('/') + 1).left(180);
    return folder + "/." + name + ".XXXXXX";
}

}

namespace SafeFile {

QString refusal(const QString& path) { return refusalOf(targetOf(FileName::encode(path))); }

QString replace(const QString& path, const QByteArray& bytes, const std::function<void(Step)>& reached)
{
    const QByteArray target = targetOf(FileName::encode(path));
    if (const QString refused = refusalOf(target); !refused.isEmpty())
        return refused;
    struct stat old {};
    const bool existed = stat(target.constData(), &old) == 0;

    QByteArray temporary = temporaryTemplate(target);
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return reason(errno);
    auto fail = [&](int errorNumber, bool open) {
        if (open)
            ::close(fd);
        ::unlink(temporary.constData());
        return reason(errorNumber);
    };
    // The new file gets the old one's permissions, or those of any newly made file.
    if (fchmod(fd, existed ? (old.st_mode & 07777) : creationMode()) != 0)
        return fail(errno, true);
    if (const int e = writeAll(fd, bytes))
        return fail(e, true);
    if (reached)
        reached(Step::Written);
    if (fsync(fd) != 0)
        return fail(errno, true);
    if (reached)
        reached(Step::Synced);
    if (::close(fd) != 0)
        return fail(errno, false);
    if (reached)
        reached(Step::Closed);
    // Asked again at the last moment: something else may have been put under the name.
    struct stat now {};
    if (lstat(target.constData(), &now) == 0 && !S_ISREG(now.st_mode)) {
        ::unlink(temporary.constData());
        return NativeFile::kindRefusal(now.st_mode);
    }
    if (::rename(temporary.constData(), target.constData()) != 0)
        return fail(errno, false);
    if (reached)
        reached(Step::Renamed);
    // The new name on the disk too; the file is in place whatever this says.
    const int folder = ::open(folderOf(target).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        ::close(folder);
    }
    return {};
}

QString append(const QString& path, const QByteArray& bytes)
{
    const QByteArray target = FileName::encode(path);
    struct stat st {};
    if (stat(target.constData(), &st) == 0 && !S_ISREG(st.st_mode))
        return NativeFile::kindRefusal(st.st_mode);
    // Not blocking and not taking a terminal, should the name change under us.
    const int fd = ::open(target.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0)
        return reason(errno);
    if (fstat(fd, &st) != 0) {
        const int e = errno;
        ::close(fd);
        return reason(e);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return NativeFile::kindRefusal(st.st_mode);
    }
    if (const int e = writeAll(fd, bytes)) {
        // No half line is left behind: the file ends as it did.
        const bool cut = ftruncate(fd, st.st_size) == 0;
        Q_UNUSED(cut); // the write's reason is the one to tell
        ::close(fd);
        return reason(e);
    }
    if (::close(fd) != 0)
        return reason(errno);
    return {};
}

}
