#pragma once
#include "FolderReading.h"
#include "ListingWatch.h"

#include <QDateTime>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QThread;

// The download files of the file location, read when the folder changed. In the window the
// folder is watched (inotify), and a large one is read on a thread of its own, so that a
// location of tens of thousands of files never holds up the window: the reading comes back by
// a queued signal. A small folder is read at once, as it costs nothing. A folder that cannot
// be watched (missing, unreadable, out of watches) is read when its time says it may have
// changed, by ListingWatch's rules.
class FolderListing : public QObject {
    Q_OBJECT
public:
    using Reader = std::function<QStringList(const QString& folder)>;
    // Watched: watched, a large folder read on a thread and the list filled in steps between
    // event-loop turns. Timed: read on the caller's thread by ListingWatch's rules alone, and
    // added at once.
    enum class Mode { Watched, Timed };

    // reader: the files of a folder; empty: NativeFile's ".csv" files.
    explicit FolderListing(Mode mode = Mode::Watched, Reader reader = {});
    ~FolderListing() override;

    // A reading of folder that has not been taken yet, against the one taken before it; a
    // reading is started when folder may have changed since the last one.
    std::optional<FolderReading> take(const QString& folder);
    // How many new entries the list takes in one turn.
    int stepSize() const;
    // The list has more of a reading to add: ready() comes again after the events waiting.
    void moreToAdd();

signals:
    // A reading came, or more of one waits to be added.
    void ready();

private:
    bool due(const QString& folder);
    bool watching(const QString& folder);
    void start(const QString& folder);
    bool large(const QString& folder) const;
    void finished();
    std::optional<FolderReading> handOut();

    Mode mode;
    Reader reader;
    QFileSystemWatcher watcher;
    ListingWatch unwatched; // the rules for a folder no watch covers
    QString folder;
    bool changed = true;    // the watch saw a change since the last reading began
    QDateTime readModified; // the folder's time as the last reading began
    QThread* worker = nullptr;
    QString workerFolder;
    std::shared_ptr<FolderReading> workerResult;
    std::optional<FolderReading> result;
    QSet<QString> taken; // the names of the reading taken last
};
