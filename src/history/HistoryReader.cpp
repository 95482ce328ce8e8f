/*
 * Answers questions about a history that is already open: which loggers it holds, one logger's
 * hours over a period, whether a file was imported, and whether the database is sound. Most
 * answers are read inside inReadTransaction(), so that their several queries see the same state.
 * Names and port settings come from settingsAt(), which picks among the rows the imports left.
 * Each call gives back either its value or the failure, and must come from the thread that opened
 * the connection.
 */
#include "HistoryReader.h"

#include "HistoryConnection.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <limits>
#include <map>

namespace {

const QString kLogger = QStringLiteral(":logger");

// When a settings row began to hold, and when its download was made.
struct Since {
    qint64 since = 0;
    qint64 downloaded = 0;
};

// Whether row a rather than row b holds at `at`: of the rows that began by then the newest (of
// two that began together, the later download's); when none began by then, the first.
bool holdsRather(const Since& a, const Since& b, qint64 at)
{
    // With rows since 100 and 200, the first holds at 150 and the second at 250. At 50 neither has
    // begun, so the earlier one, 100, stands in.
    const bool aBegan = a.since <= at;
    const bool bBegan = b.since <= at;
    if (aBegan != bBegan)
        return aBegan;
    if (a.since != b.since)
        return aBegan ? a.since > b.since : a.since < b.since;
    // False for two equal rows, so the one chosen first stays.
    return a.downloaded > b.downloaded;
}

}

template <typename T>
HistoryResult<T> HistoryReader::inReadTransaction(const std::function<std::optional<HistoryFailure>(T&)>& read) const
{
    // Comes before all else, as the connection may not be touched when closed or from another
    // thread.
    if (auto failed = db.usable())
        return *failed;
    if (auto failed = db.beginReading())
        return *failed;
    T value{};
    std::optional<HistoryFailure> failed = read(value);
    // Nothing was written; the commit ends the transaction so that the connection can begin
    // another.
    if (!failed)
        failed = db.commit();
    if (failed) {
        // What was read so far is dropped with the value; the caller gets only the failure.
        db.rollback();
        return *failed;
    }
    return value;
}

QSqlQuery HistoryReader::ofLogger(const QString& text, qint64 logger) const
{
    QSqlQuery query(db.database());
    // Rows are read once in order, so Qt need not keep those already passed.
    query.setForwardOnly(true);
    query.prepare(text);
    query.bindValue(kLogger, logger);
    return query;
}

std::optional<HistoryFailure> HistoryReader::settingsAt(qint64 logger, qint64 at, Settings& settings) const
{
    const QString what = QStringLiteral("cannot read the settings the downloads gave");
    QSqlQuery names = ofLogger(QStringLiteral("SELECT n.since, i.downloaded, n.name FROM logger_names n"
                                              " JOIN imports i ON i.id = n.source WHERE n.logger = :logger"),
                               logger);
    if (auto failed = db.run(names, what))
        return failed;
    std::optional<Since> nameSince;
    while (names.next()) {
        const Since row{names.value(0).toLongLong(), names.value(1).toLongLong()};
        // One pass that keeps the best row so far, so the rows may come in any order. A logger
        // without rows leaves the name as it was.
        if (!nameSince || holdsRather(row, *nameSince, at)) {
            nameSince = row;
            settings.deviceName = names.value(2).toString();
        }
    }
    QSqlQuery ports = ofLogger(QStringLiteral("SELECT p.port, p.since, i.downloaded, p.name, p.serial, p.volt, p.pf,"
                                              " p.in_use FROM ports p JOIN imports i ON i.id = p.source"
                                              " WHERE p.logger = :logger"),
                               logger);
    if (auto failed = db.run(ports, what))
        return failed;
    // Keyed by port number, which also puts the ports in ascending order in the result.
    std::map<int, std::pair<Since, UsageSeries::Port>> chosen;
    while (ports.next()) {
        const int number = ports.value(0).toInt();
        const Since row{ports.value(1).toLongLong(), ports.value(2).toLongLong()};
        const auto it = chosen.find(number);
        // A port's first row is taken in any case; a later one must win against the row held.
        if (it != chosen.end() && !holdsRather(row, it->second.first, at))
            continue;
        chosen[number] = {row, {number, ports.value(3).toString(), ports.value(4).toInt(), ports.value(5).toInt(),
                                float(ports.value(6).toDouble()), ports.value(7).toInt() != 0}};
    }
    // Both loops also end on an error, and a choice made from part of the rows could be the wrong
    // one.
    if (names.lastError().isValid() || ports.lastError().isValid())
        return db.failure(what, names.lastError().isValid() ? names.lastError() : ports.lastError());
    for (const auto& [number, row] : chosen)
        settings.ports.push_back(row.second);
    return std::nullopt;
}

namespace {

// The ports that hold hours, with their first and last hour (and their number of hours): every
// port of an hour row has a settings row from the same import, and each end of a port's key
// range is one look into the hours' primary key.
QString portSpans(LoggerHours::Count count)
{
    // The closing bracket ends the subquery that each use below opens.
    const QString ofPort = QStringLiteral(" FROM hours h WHERE h.logger = p.logger AND h.port = p.port)");
    // The columns are the logger's id and serial number, the port, its first and last hour and its
    // count, which loggers() reads by position. Counting walks all of a port's hours, so 0 stands
    // in unless it is asked for. A port with settings but no hours has no first hour and drops
    // out.
    return QStringLiteral("SELECT l.id, l.serial, p.port, (SELECT min(h.hour)") + ofPort +
           QStringLiteral(" AS first, (SELECT max(h.hour)") + ofPort +
           (count == LoggerHours::Count::Hours ? QStringLiteral(", (SELECT count(*)") + ofPort : QStringLiteral(", 0")) +
           QStringLiteral(" FROM (SELECT DISTINCT logger, port FROM ports) p JOIN loggers l ON l.id = p.logger"
                          " WHERE first IS NOT NULL ORDER BY l.serial, p.port");
}

}

HistoryResult<std::vector<LoggerHours>> HistoryReader::loggers(LoggerHours::Count count) const
{
    return inReadTransaction<std::vector<LoggerHours>>([this, count](std::vector<LoggerHours>& loggers) {
        const QString what = QStringLiteral("cannot read the loggers");
        QSqlQuery spans(db.database());
        spans.setForwardOnly(true);
        if (!spans.exec(portSpans(count)))
            return std::optional(db.failure(what, spans.lastError()));
        std::vector<qint64> ids;
        while (spans.next()) {
            // The rows are sorted by serial number, so a logger's ports follow one another and a
            // changed id starts the next logger. ids and loggers grow together, and one index
            // serves both.
            if (ids.empty() || ids.back() != spans.value(0).toLongLong()) {
                ids.push_back(spans.value(0).toLongLong());
                loggers.push_back({spans.value(1).toInt(), {}, {}});
            }
            // The port's name is left empty here and filled in below from the settings.
            loggers.back().ports.push_back({spans.value(2).toInt(), {}, spans.value(3).toLongLong(),
                                            spans.value(4).toLongLong(), spans.value(5).toLongLong()});
        }
        if (spans.lastError().isValid())
            return std::optional(db.failure(what, spans.lastError()));
        for (size_t i = 0; i < loggers.size(); ++i) {
            Settings newest;
            // By the latest possible time every row has begun, so the newest settings are chosen.
            if (auto failed = settingsAt(ids[i], std::numeric_limits<qint64>::max(), newest))
                return failed;
            loggers[i].deviceName = newest.deviceName;
            for (LoggerHours::Port& port : loggers[i].ports)
                for (const UsageSeries::Port& p : newest.ports)
                    if (p.number == port.number)
                        port.name = p.name;
        }
        return std::optional<HistoryFailure>();
    });
}

HistoryResult<UsageSeries> HistoryReader::series(int32_t loggerSerial, qint64 from, qint64 to,
                                                 SeriesHours::Path path) const
{
    // An empty period, with both ends equal, passes and gives a series of 0 hours.
    if (to < from)
        return db.failure(QStringLiteral("a period that ends before it begins"));
    if ((to - from) / UsageSeries::kSecondsPerHour > kMaxHours)
        return db.failure(QStringLiteral("a period longer than ten years"));
    return inReadTransaction<UsageSeries>([&](UsageSeries& series) {
        QSqlQuery find(db.database());
        find.prepare(QStringLiteral("SELECT id FROM loggers WHERE serial = :serial"));
        find.bindValue(QStringLiteral(":serial"), loggerSerial);
        if (auto failed = db.run(find, QStringLiteral("cannot read the loggers")))
            return failed;
        if (!find.next())
            return std::optional(db.failure(QStringLiteral("it holds no logger with the serial number %1").arg(loggerSerial)));
        const qint64 logger = find.value(0).toLongLong();
        // Rounds a part of an hour up: 5400 seconds give 2 hours, and 7200 seconds give 2 as well.
        const qint64 hours = (to - from + UsageSeries::kSecondsPerHour - 1) / UsageSeries::kSecondsPerHour;
        Settings settings;
        // The settings in force at the start of the period's last hour serve for the whole series.
        // With 2 hours that is one hour after the start.
        if (auto failed = settingsAt(logger, from + (hours - 1) * UsageSeries::kSecondsPerHour, settings))
            return failed;
        series = UsageSeries(from, int(hours), std::move(settings.ports));
        series.setDeviceName(settings.deviceName);
        series.setLoggerSerial(loggerSerial);
        // Runs inside the same transaction, so the hours fit the logger and settings just read.
        return SeriesHours(db, logger).read(series, path);
    });
}

HistoryResult<bool> HistoryReader::holdsFile(const QString& absolutePath, qint64 size, qint64 modified) const
{
    if (auto failed = db.usable())
        return *failed;
    QSqlQuery query(db.database());
    // Goes by the file's path, size and time alone, so its contents need not be read. A copy under
    // another path is not found here, but HistoryImport still knows it by its hash.
    query.prepare(QStringLiteral("SELECT 1 FROM imports WHERE path = :path AND size = :size AND modified = :modified"));
    query.bindValue(QStringLiteral(":path"), absolutePath);
    query.bindValue(QStringLiteral(":size"), size);
    query.bindValue(QStringLiteral(":modified"), modified);
    if (auto failed = db.run(query, QStringLiteral("cannot look for an earlier import")))
        return *failed;
    return query.next();
}

HistoryResult<QStringList> HistoryReader::check(bool quick) const
{
    return inReadTransaction<QStringList>([&](QStringList& problems) {
        QSqlQuery query(db.database());
        // The check stops where it cannot walk the file any further.
        const QString what = QStringLiteral("it is damaged (it is left as it is)");
        // The quick form is faster because it does not compare the indexes with their tables.
        if (!query.exec(quick ? QStringLiteral("PRAGMA quick_check") : QStringLiteral("PRAGMA integrity_check")))
            return std::optional(db.failure(what, query.lastError()));
        while (query.next())
            problems << query.value(0).toString();
        if (query.lastError().isValid())
            return std::optional(db.failure(what, query.lastError()));
        // SQLite reports a sound database as the single row "ok". Clearing it makes an empty list
        // mean that no problem was found.
        if (problems == QStringList{QStringLiteral("ok")})
            problems.clear();
        return std::optional<HistoryFailure>();
    });
}
