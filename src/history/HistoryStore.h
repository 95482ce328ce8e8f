#pragma once
#include "HistoryConnection.h"
#include "HistoryResult.h"
#include "ImportReport.h"
#include "LoggerHours.h"
#include "files/UsageSeries.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

struct ImportedFile;

// The history of downloads: every download file imported into one SQLite database (through
// Qt SQL), per logger, port and hour, and any period of it given back as a usage series. All
// SQL lives below this class. An object is used by the thread that opened it.
class HistoryStore {
public:
    using Access = HistoryConnection::Access;

    // $XDG_DATA_HOME/ORVA/history.sqlite (~/.local/share/ORVA/history.sqlite).
    static QString defaultPath();

    explicit HistoryStore(QString path = defaultPath());

    const QString& path() const { return connection.path(); }
    std::optional<HistoryFailure> open(Access access);
    void close() { connection.close(); }

    // Reads the download file at path (and the side file beside it) and merges its hours in
    // one transaction. A per-sample file, a file without hours and one imported before are
    // skipped; a file that cannot be read fails, and the history stays as it was.
    ImportReport importFile(const QString& path);
    ImportReport importFile(const ImportedFile& file);

    // Whether the file at path, as it stands now (its size and modification time), was imported
    // before; false when that cannot be told without reading it.
    HistoryResult<bool> holdsFile(const QString& path) const;

    HistoryResult<std::vector<LoggerHours>> loggers(LoggerHours::Count count = LoggerHours::Count::SpansOnly) const;
    // Hours [from, to), in seconds since 1970 UTC, of the logger with this serial number.
    HistoryResult<UsageSeries> series(int32_t loggerSerial, qint64 from, qint64 to) const;
    // What SQLite's integrity check finds (quick: its quicker form); empty when sound.
    HistoryResult<QStringList> check(bool quick = false) const;

private:
    HistoryConnection connection;
};
