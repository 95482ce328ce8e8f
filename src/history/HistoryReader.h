#pragma once
#include "HistoryResult.h"
#include "LoggerHours.h"
#include "SeriesHours.h"
#include "files/UsageSeries.h"

#include <QSqlQuery>
#include <QStringList>
#include <functional>
#include <vector>

class HistoryConnection;

// What the history holds, read in one read transaction each, so that an import committed
// meanwhile is seen whole or not at all.
class HistoryReader {
public:
    explicit HistoryReader(const HistoryConnection& connection) : db(connection) {}

    HistoryResult<std::vector<LoggerHours>> loggers(LoggerHours::Count count) const;
    // The longest period a series is made for.
    static constexpr qint64 kMaxHours = 24 * 366 * 10;

    // The hours [from, to) (seconds since 1970 UTC) of a logger, at most ten years of them, with the device name and the
    // port settings in effect at the period's last hour: those of the newest download that
    // began by then (else of the first download).
    HistoryResult<UsageSeries> series(int32_t loggerSerial, qint64 from, qint64 to,
                                      SeriesHours::Path path = SeriesHours::Path::Fastest) const;
    // Whether an import of the file at this absolute path with this size and modification time
    // (seconds since 1970 UTC) is held: a look that spares reading the file again.
    HistoryResult<bool> holdsFile(const QString& absolutePath, qint64 size, qint64 modified) const;
    // What SQLite's integrity check (or its quicker form) finds; empty when the file is sound.
    HistoryResult<QStringList> check(bool quick) const;

private:
    struct Settings {
        QString deviceName;
        std::vector<UsageSeries::Port> ports;
    };
    // A statement about one logger, which names it :logger; its answers are read once, forwards.
    QSqlQuery ofLogger(const QString& text, qint64 logger) const;
    std::optional<HistoryFailure> settingsAt(qint64 logger, qint64 at, Settings& settings) const;
    template <typename T>
    HistoryResult<T> inReadTransaction(const std::function<std::optional<HistoryFailure>(T&)>& read) const;

    const HistoryConnection& db;
};
