#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

// Writing output files so that nothing is lost and nothing is reported falsely. Only
// regular files are replaced: a device, pipe, socket or folder under the name is refused
// and left alone, and nothing ever opens it (opening a pipe would wait for a reader for
// ever). A replacement goes to a temporary file in the same folder that is written, flushed
// to the disk, closed and renamed over the old file, every step checked: a failure at any
// step leaves the old file whole. A replacement first removes the temporaries that killed
// writers of the same file left; a writer still at work keeps its own. Failures are the
// system's reason in words ("No space left on device", "File too large" under a size limit,
// which the program takes as a failure instead of being killed). Paths are texts of
// FileName, so any name the system has can be written.
namespace SafeFile {

// Why path may not be written as an output, or empty when it may: it is not a regular file,
// it or its folder may not be written, the folder is missing. Nothing is created or opened.
QString refusal(const QString& path);

// The steps of a replacement, reported to `reached` as each one is done (tests stop the
// process there).
enum class Step { Written, Synced, Closed, Renamed };

// Replaces the file at path with bytes; empty when done, otherwise why not.
QString replace(const QString& path, const QByteArray& bytes, const std::function<void(Step)>& reached = {});

// The same for a file that can be made again (a diagnostic): written whole and renamed into
// place, so a reader never sees half of it, but not flushed to the disk (no Step::Synced). A
// crash of the machine may leave the old file or an empty one; nothing is waited for.
QString replaceUnsynced(const QString& path, const QByteArray& bytes, const std::function<void(Step)>& reached = {});

// Appends bytes to the file at path, creating it; empty when done, otherwise why not.
QString append(const QString& path, const QByteArray& bytes);

}
