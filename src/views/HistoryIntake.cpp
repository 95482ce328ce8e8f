/*
 * Puts download files into the history, opening the store for writing anew for each file that gets
 * that far. A written download is imported directly, while an opened file passes first a set kept
 * in memory and then a lookup in the store. Failures are returned to the caller, and opened files
 * hold back a repeat of the last reason.
 */
#include "HistoryIntake.h"

#include "common/NativeFile.h"

#include <QFileInfo>

namespace {

// Opens the history for writing and runs `use` on it; the store's failure when it cannot.
template <typename Use>
std::optional<HistoryFailure> withHistory(const QString& historyPath, Use use)
{
    HistoryStore store(historyPath);
    if (auto failed = store.open(HistoryStore::Access::Write))
        return failed;
    return use(store);
}

}

std::optional<HistoryFailure> HistoryIntake::importDownload(const QString& path, const QString& historyPath)
{
    return withHistory(historyPath, [&](HistoryStore& store) { return store.importFile(path).failure; });
}

QString HistoryIntake::warning(const HistoryFailure& failure)
{
    return QStringLiteral("The history of downloads could not be updated: ") + failure.text();
}

std::optional<HistoryFailure> HistoryIntake::opened(const QString& path)
{
    const QFileInfo info(path);
    const QDateTime modified = NativeFile::modified(path);
    if (!info.isFile() || !modified.isValid())
        return std::nullopt;
    // The key goes in before the import is tried, so a file whose import failed is not tried again
    // until its size or time changes.
    if (!seen.insert(Seen(info.absoluteFilePath(), info.size(), modified.toMSecsSinceEpoch())).second)
        return std::nullopt;
    std::optional<HistoryFailure> failed = importUnlessHeld(path);
    // Only the last reason is compared: failures A, A, B, A come back as A, B, A.
    if (!failed || failed->reason == lastToldReason)
        return std::nullopt;
    lastToldReason = failed->reason;
    return failed;
}

std::optional<HistoryFailure> HistoryIntake::importUnlessHeld(const QString& path) const
{
    return withHistory(history, [&](HistoryStore& store) -> std::optional<HistoryFailure> {
        const HistoryResult<bool> held = store.holdsFile(path);
        if (!held.ok())
            return held.failure();
        if (held.value())
            return std::nullopt;
        return store.importFile(path).failure;
    });
}
