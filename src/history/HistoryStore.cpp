/*
 * Takes download files into the history and answers questions about it over one shared connection.
 * Imports are handed to a HistoryImport, and each question to a HistoryReader made for that call
 * alone. A file named by its path is read and decoded before the connection is looked at, so an
 * unreadable or unsuitable one is reported as such even when the database cannot be used.
 */
#include "HistoryStore.h"

#include "HistoryImport.h"
#include "HistoryReader.h"
#include "ImportedFile.h"

#include "common/NativeFile.h"

#include <QDateTime>
#include <QFileInfo>
#include <QStandardPaths>

QString HistoryStore::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/ORVA/history.sqlite");
}

HistoryStore::HistoryStore(QString path) : connection(std::move(path)) {}

std::optional<HistoryFailure> HistoryStore::open(Access access) { return connection.open(access); }

ImportReport HistoryStore::importFile(const QString& path) { return importFile(ImportedFile::read(path)); }

ImportReport HistoryStore::importFile(const ImportedFile& file)
{
    ImportReport report;
    // The order matters: a file that could not be read has no series either, and would otherwise
    // be reported as skipped with an empty reason.
    if (!file.failure.isEmpty())
        report.failure = HistoryFailure{file.path, file.failure};
    else if (!file.series)
        report.skipped = file.skipped;
    else if (auto failed = connection.usable())
        report.failure = failed;
    else
        report = HistoryImport(connection, file).run();
    return report;
}

HistoryResult<bool> HistoryStore::holdsFile(const QString& path) const
{
    const QFileInfo info(path);
    const QDateTime modified = NativeFile::modified(path);
    if (!info.isFile() || !modified.isValid())
        return false;
    return HistoryReader(connection).holdsFile(info.absoluteFilePath(), info.size(), modified.toSecsSinceEpoch());
}

HistoryResult<std::vector<LoggerHours>> HistoryStore::loggers(LoggerHours::Count count) const
{
    return HistoryReader(connection).loggers(count);
}

HistoryResult<UsageSeries> HistoryStore::series(int32_t loggerSerial, qint64 from, qint64 to) const
{
    return HistoryReader(connection).series(loggerSerial, from, to);
}

HistoryResult<QStringList> HistoryStore::check(bool quick) const { return HistoryReader(connection).check(quick); }
