#pragma once
#include "HistoryFailure.h"
#include "HourMerge.h"
#include "ImportReport.h"

#include <QSqlQuery>
#include <optional>
#include <vector>

class HistoryConnection;
class UsageSeries;
struct ImportedFile;

// One download merged into the history in one transaction: the logger, the import, the
// device and port settings the download gave, and its hours; on any failure nothing of it.
// A file whose very bytes were imported before adds nothing.
class HistoryImport {
public:
    HistoryImport(const HistoryConnection& connection, const ImportedFile& file);
    ImportReport run();

private:
    std::optional<HistoryFailure> steps(ImportReport& report);
    std::optional<HistoryFailure> findEarlier(QString& when) const;
    std::optional<HistoryFailure> findLogger();
    std::optional<HistoryFailure> addImport();
    std::optional<HistoryFailure> addSettings() const;
    std::optional<HistoryFailure> mergeHours(std::vector<HourMerge::Outcome>& outcomes) const;
    std::optional<HistoryFailure> mergePort(int index, QSqlQuery& read, QSqlQuery& write,
                                            std::vector<HourMerge::Outcome>& outcomes) const;
    std::optional<HistoryFailure> recordCounts(const ImportReport& report) const;
    QSqlQuery statement(const QString& text) const;

    const HistoryConnection& db;
    const ImportedFile& file;
    const UsageSeries& series;
    qint64 logger = 0;
    qint64 source = 0; // this import's row
};
