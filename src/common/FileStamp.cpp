/*
 * Asks the system for a file's identity, size and modification time, following links, so a link
 * gets the stamp of its target.
 */
#include "FileStamp.h"

#include "FileName.h"

#include <sys/stat.h>

std::optional<FileStamp> FileStamp::of(const QString& path)
{
    struct stat st {};
    if (path.isEmpty() || stat(FileName::encode(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return FileStamp{quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
                     qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}
