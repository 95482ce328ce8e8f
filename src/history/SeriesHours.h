#pragma once
#include "HistoryFailure.h"

#include <QtGlobal>
#include <optional>

class HistoryConnection;
class UsageSeries;
struct sqlite3;

// Fills a series with a logger's hours in the series' period, one key range per port. On
// SQLite the rows are stepped through the connection's own handle: Qt SQL would hand each
// row over as a list of QVariants, which costs more than SQLite's work on it. Another
// driver, or a Qt built with an SQLite of its own, reads through Qt SQL; both give the same
// series.
class SeriesHours {
public:
    enum class Path { Fastest, QtSql };

    SeriesHours(const HistoryConnection& connection, qint64 logger) : db(connection), loggerId(logger) {}

    // Must be called inside a read transaction of the connection.
    std::optional<HistoryFailure> read(UsageSeries& series, Path path = Path::Fastest) const;
    // Whether the connection's rows can be stepped through its SQLite handle.
    static bool native(const HistoryConnection& connection);

private:
    std::optional<HistoryFailure> readNative(sqlite3* handle, UsageSeries& series) const;
    std::optional<HistoryFailure> readQtSql(UsageSeries& series) const;

    const HistoryConnection& db;
    qint64 loggerId;
};
