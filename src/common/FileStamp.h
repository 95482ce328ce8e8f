#pragma once
#include <QString>
#include <QtGlobal>
#include <optional>

// What tells one version of a file from another: the file itself (a file written anew and
// renamed over the old one is another file, whatever its size and time) and its size and
// last change.
struct FileStamp {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;

    bool operator==(const FileStamp&) const = default;

    // The stamp of the regular file at path (a FileName text); empty when there is none.
    static std::optional<FileStamp> of(const QString& path);
};
