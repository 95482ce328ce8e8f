#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>

class QFile;

// Reading, listing and deleting files by the system's own bytes for their names (FileName),
// so that a name that is not valid UTF-8 opens like any other. Only regular files are read:
// opening a pipe or a device named like a download file would wait or never end.
namespace NativeFile {

// Why a file of this kind (a stat mode) is neither read nor replaced: "it is a folder" or
// "it is not a regular file". One wording for the readers and the writers.
QString kindRefusal(unsigned mode);

// Opens path for reading into file; empty when open, otherwise why not ("it is a folder",
// "it is not a regular file" or the system's reason). Opening never blocks.
QString openForReading(QFile& file, const QString& path);

// Whether path names a regular file (a link to one counts, as a reader follows it).
bool isRegularFile(const QString& path);

// The last modification of path, invalid when it cannot be asked.
QDateTime modified(const QString& path);

// The size the system gives path (for a folder: how much its entries take), -1 when it cannot be asked.
qint64 size(const QString& path);

// The names of the readable regular files in folder whose names end with suffix in any
// letter case (".csv"), hidden files left out, in the system's order.
QStringList filesEndingWith(const QString& folder, const QString& suffix);

// Deletes the file at path; empty when done or when there was none, otherwise why not.
QString remove(const QString& path);

}
