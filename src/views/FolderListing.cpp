#include "FolderListing.h"

#include "common/NativeFile.h"

#include <QDateTime>
#include <QThread>
#include <climits>
#include <utility>

namespace {

// New entries the list takes between two turns of the window's event loop: adding and
// measuring them stays far inside a frame.
constexpr int kStep = 250;
// A folder is read at once while its entries take no more than this (a thousand names and
// more on the usual file systems) and its last reading found no more files than kSmallCount.
constexpr qint64 kSmallBytes = 64 * 1024;
constexpr qsizetype kSmallCount = 1000;

QStringList downloadFiles(const QString& folder)
{
    if (folder.isEmpty())
        return {};
    return NativeFile::filesEndingWith(folder, QStringLiteral(".csv"));
}

}

FolderListing::FolderListing(Mode m, Reader r) : mode(m), reader(r ? std::move(r) : Reader(downloadFiles))
{
    connect(&watcher, &QFileSystemWatcher::directoryChanged, this, [this] {
        changed = true;
        emit ready();
    });
}

FolderListing::~FolderListing()
{
    if (worker) {
        worker->wait();
        delete worker;
    }
}

std::optional<FolderReading> FolderListing::take(const QString& where)
{
    if (where != folder) {
        if (!watcher.directories().isEmpty())
            watcher.removePaths(watcher.directories());
        folder = where;
        changed = true;
        result.reset();
    }
    // A reading that came is handed out before the next starts, which is read against it.
    std::optional<FolderReading> out = handOut();
    if (due(where))
        start(where);
    return out ? out : handOut(); // read at once in place
}

std::optional<FolderReading> FolderListing::handOut()
{
    std::optional<FolderReading> out = std::exchange(result, std::nullopt);
    if (out)
        taken = out->present;
    return out;
}

bool FolderListing::due(const QString& where)
{
    const QDateTime modified = where.isEmpty() ? QDateTime() : NativeFile::modified(where);
    if (mode == Mode::Timed)
        return unwatched.listingDue(where, modified, QDateTime::currentDateTime());
    // The watch's events come through the event loop; the folder's time tells at once (a
    // download just written is listed by the render that follows it).
    if (watching(where))
        return changed || modified != readModified;
    const bool timeSays = unwatched.listingDue(where, modified, QDateTime::currentDateTime());
    return changed || timeSays;
}

bool FolderListing::watching(const QString& where)
{
    if (where.isEmpty())
        return false;
    if (watcher.directories().contains(where))
        return true;
    // Newly watched: what happened before the watch began is read once more.
    if (!watcher.addPath(where))
        return false;
    changed = true;
    return true;
}

void FolderListing::start(const QString& where)
{
    readModified = NativeFile::modified(where);
    if (worker) {
        changed = true; // read again once this reading is back
        return;
    }
    changed = false;
    if (mode == Mode::Timed || !large(where)) {
        result = FolderReading::after(taken, reader(where));
        return;
    }
    workerFolder = where;
    auto out = std::make_shared<FolderReading>();
    workerResult = out;
    // The names taken last go along as a copy: the window may take another reading meanwhile.
    worker = QThread::create([read = reader, where, previous = taken, out] {
        *out = FolderReading::after(previous, read(where));
    });
    connect(worker, &QThread::finished, this, &FolderListing::finished);
    worker->start();
}

void FolderListing::finished()
{
    worker->wait();
    worker->deleteLater();
    worker = nullptr;
    if (workerFolder == folder)
        result = std::move(*workerResult);
    workerResult.reset();
    emit ready();
}

bool FolderListing::large(const QString& where) const
{
    return taken.size() > kSmallCount || NativeFile::size(where) > kSmallBytes;
}

int FolderListing::stepSize() const { return mode == Mode::Timed ? INT_MAX : kStep; }

void FolderListing::moreToAdd()
{
    if (mode == Mode::Watched)
        QMetaObject::invokeMethod(this, &FolderListing::ready, Qt::QueuedConnection);
}
