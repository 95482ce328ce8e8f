#pragma once
#include "history/HistoryFailure.h"
#include "history/HistoryStore.h"

#include <QString>
#include <optional>
#include <set>
#include <tuple>

// Download files going into the history: each download once its file is written, and each
// file the user opens, once per content. The history's faults never stop the file itself:
// they come back to be told beside it.
class HistoryIntake {
public:
    explicit HistoryIntake(QString historyPath = HistoryStore::defaultPath()) : history(std::move(historyPath)) {}

    // Imports the download file just written; why the history could not take it, else nothing.
    static std::optional<HistoryFailure> importDownload(const QString& path,
                                                        const QString& historyPath = HistoryStore::defaultPath());
    // What the user is told when the history could not take a file.
    static QString warning(const HistoryFailure& failure);

    // Imports a file the user opened unless this content of it was taken (or tried) before, in
    // this run or, by its path, size and modification time, by an earlier import: showing a
    // known file reads it only once. A failure comes back once for each reason, not for
    // every file shown while it lasts.
    std::optional<HistoryFailure> opened(const QString& path);

private:
    // A file's content as its path, size and modification time (ms since 1970) tell it.
    using Seen = std::tuple<QString, qint64, qint64>;
    std::optional<HistoryFailure> importUnlessHeld(const QString& path) const;

    QString history;
    std::set<Seen> seen;
    QString lastToldReason;
};
