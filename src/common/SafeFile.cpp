#include "SafeFile.h"

#include "FileName.h"
#include "NativeFile.h"
#include "SystemError.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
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

// Temporary files beside a target: hidden, never named like a download file, and marked as
// this program's, e.g. ".d.CSV.orva-Ab12Cd". Each one's writer holds a lock on it from its
// making until it is renamed over the target, so one that nobody holds belongs to a writer
// that is gone (killed, or lost with the machine): the next replacement of that target
// removes it.
constexpr char kTemporaryMark[] = ".orva-";
constexpr qsizetype kRandomPart = 6; // what mkostemp puts for "XXXXXX"
// Names up to this length are kept whole in their temporaries' names.
constexpr qsizetype kWholeName = NAME_MAX - 1 - qsizetype(sizeof kTemporaryMark - 1) - kRandomPart;

QByteArray nameOf(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }

QByteArray temporaryPrefix(const QByteArray& target) { return '.' + nameOf(target).left(kWholeName) + kTemporaryMark; }

QByteArray temporaryTemplate(const QByteArray& target)
{
    return folderOf(target) + '/' + temporaryPrefix(target) + QByteArray(kRandomPart, 'X');
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool isTemporaryName(const char* entry, const QByteArray& prefix)
{
    const QByteArrayView name(entry, qsizetype(std::strlen(entry)));
    if (name.size() != prefix.size() + kRandomPart || !name.startsWith(prefix))
        return false;
    for (const char c : name.sliced(prefix.size()))
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

// Removes the temporary `entry` of the folder if it is this user's regular file and no
// writer holds its lock (taking the lock here keeps a writer from taking it meanwhile). It
// is opened for writing, which file systems that lock through the server want, and only
// once it is known to be a plain file: opening a device may do something.
void removeIfAbandoned(int folder, const char* entry)
{
    struct stat named {};
    if (fstatat(folder, entry, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode) || named.st_uid != geteuid())
        return;
    const int fd = ::openat(folder, entry, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat opened {};
    struct stat still {};
    if (fstat(fd, &opened) == 0 && sameFile(opened, named) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        fstatat(folder, entry, &still, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(still, named))
        ::unlinkat(folder, entry, 0);
    ::close(fd);
}

// The temporaries of target left by writers that are gone. Only names this program makes
// for this very target are looked at: a name cut short could be another target's.
void removeAbandonedTemporaries(const QByteArray& target)
{
    if (nameOf(target).size() > kWholeName)
        return;
    DIR* dir = ::opendir(folderOf(target).constData());
    if (!dir)
        return;
    const QByteArray prefix = temporaryPrefix(target);
    while (const dirent* entry = ::readdir(dir))
        if (isTemporaryName(entry->d_name, prefix))
            removeIfAbandoned(::dirfd(dir), entry->d_name);
    ::closedir(dir);
}

// The temporary of one replacement, locked while it lives and removed unless it was renamed
// over the target.
class Temporary {
public:
    explicit Temporary(const QByteArray& target)
    {
        // A temporary found abandoned between its making and its lock has lost its name: make
        // another.
        for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
            name = temporaryTemplate(target);
            fd = mkostemp(name.data(), O_CLOEXEC);
            if (fd < 0) {
                error = errno;
                return;
            }
            if (!lockedUnderItsName()) {
                ::close(fd);
                fd = -1;
                error = EAGAIN;
            }
        }
        // The lock lives on in a second descriptor, so that closing the first, the last step
        // that may report a write fault, does not give it up before the rename.
        if (fd >= 0 && (held = fcntl(fd, F_DUPFD_CLOEXEC, 0)) < 0) {
            error = errno;
            discard();
        }
    }
    ~Temporary() { discard(); }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    bool made() const { return fd >= 0; }
    int descriptor() const { return fd; }
    int failure() const { return error; }
    const QByteArray& path() const { return name; }
    // Closes the descriptor written through; errno on failure.
    bool close()
    {
        const int closing = fd;
        fd = -1;
        return ::close(closing) == 0;
    }
    // Renamed over target: from then on the file is the target's.
    bool renameOver(const QByteArray& target)
    {
        if (::rename(name.constData(), target.constData()) != 0)
            return false;
        name.clear();
        return true;
    }

private:
    bool lockedUnderItsName() const
    {
        if (flock(fd, LOCK_EX | LOCK_NB) != 0)
            return errno != EWOULDBLOCK; // a file system without locks: nobody takes it either
        struct stat opened {};
        struct stat named {};
        return fstat(fd, &opened) == 0 && lstat(name.constData(), &named) == 0 && sameFile(opened, named);
    }
    void discard()
    {
        const int e = errno;
        if (fd >= 0)
            ::close(fd);
        if (!name.isEmpty())
            ::unlink(name.constData());
        if (held >= 0)
            ::close(held);
        fd = held = -1;
        name.clear();
        errno = e;
    }

    QByteArray name;
    int fd = -1;
    int held = -1;
    int error = 0;
};

enum class Sync { ToDisk, No };

QString replaceFile(const QString& path, const QByteArray& bytes, const std::function<void(SafeFile::Step)>& reached,
                    Sync sync)
{
    using SafeFile::Step;
    const QByteArray target = targetOf(FileName::encode(path));
    if (const QString refused = refusalOf(target); !refused.isEmpty())
        return refused;
    removeAbandonedTemporaries(target);
    struct stat old {};
    const bool existed = stat(target.constData(), &old) == 0;

    Temporary temporary(target);
    if (!temporary.made())
        return reason(temporary.failure());
    const int fd = temporary.descriptor();
    // The new file gets the old one's permissions, or those of any newly made file.
    if (fchmod(fd, existed ? (old.st_mode & 07777) : creationMode()) != 0)
        return reason(errno);
    if (const int e = writeAll(fd, bytes))
        return reason(e);
    if (reached)
        reached(Step::Written);
    if (sync == Sync::ToDisk) {
        if (fsync(fd) != 0)
            return reason(errno);
        if (reached)
            reached(Step::Synced);
    }
    if (!temporary.close())
        return reason(errno);
    if (reached)
        reached(Step::Closed);
    // Asked again at the last moment: something else may have been put under the name.
    struct stat now {};
    if (lstat(target.constData(), &now) == 0 && !S_ISREG(now.st_mode))
        return NativeFile::kindRefusal(now.st_mode);
    if (!temporary.renameOver(target))
        return reason(errno);
    if (reached)
        reached(Step::Renamed);
    if (sync == Sync::No)
        return {};
    // The new name on the disk too; the file is in place whatever this says.
    const int folder = ::open(folderOf(target).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        ::close(folder);
    }
    return {};
}

}

namespace SafeFile {

QString refusal(const QString& path) { return refusalOf(targetOf(FileName::encode(path))); }

QString replace(const QString& path, const QByteArray& bytes, const std::function<void(Step)>& reached)
{
    return replaceFile(path, bytes, reached, Sync::ToDisk);
}

QString replaceUnsynced(const QString& path, const QByteArray& bytes, const std::function<void(Step)>& reached)
{
    return replaceFile(path, bytes, reached, Sync::No);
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
