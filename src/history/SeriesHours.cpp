/*
 * Fills a series with the stored hours of its own period, port by port, by one of two paths that
 * run the same SQL and apply the same rules. The caller sets up the series' period and ports
 * beforehand; rows only fill in readings, and an hour without a row is left as it was. A failure
 * stops at the port where it occurs, so the series may by then be partly filled.
 */
#include "SeriesHours.h"

#include "HistoryConnection.h"
#include "files/UsageSeries.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <memory>
#include <sqlite3.h>

namespace {

// Shared by both paths so that they select the same rows. The end is exclusive, matching
// hourStart(hours()), the start of the hour just past the series.
const char* const kHours = "SELECT hour, meter, ah FROM hours"
                           " WHERE logger = :logger AND port = :port AND hour >= :from AND hour < :to";

QString what(int port) { return QStringLiteral("cannot read the hours of port %1").arg(port); }

// The hour's index in the series, or -1 for an hour of another time grid (made in another
// time zone).
int hourIndex(const UsageSeries& series, qint64 hourStart)
{
    // With a series starting at 7200, an hour at 14400 has offset 7200 and index 2, while one at
    // 9000 leaves a remainder of 1800 and gives -1. The query's lower bound keeps offsets from
    // being negative, so -1 cannot be mistaken for a real index.
    const qint64 offset = hourStart - series.startSeconds();
    return offset % UsageSeries::kSecondsPerHour == 0 ? int(offset / UsageSeries::kSecondsPerHour) : -1;
}

// The connection's SQLite handle, when the driver's SQLite is the one this program is linked
// with (the same source): a handle of another SQLite must not be used through this one.
sqlite3* sqliteHandle(const HistoryConnection& connection)
{
    const QVariant handle = connection.database().driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    QSqlQuery source(connection.database());
    // The SQL function answers from the driver's library and sqlite3_sourceid() from the linked
    // one, so equal texts mean the same source. A query that fails counts as a mismatch, which
    // leads to the Qt SQL path rather than an error.
    if (!source.exec(QStringLiteral("SELECT sqlite_source_id()")) || !source.next() ||
        source.value(0).toString() != QLatin1String(sqlite3_sourceid()))
        return nullptr;
    // The variant stores the pointer itself, so constData() points to a sqlite3* and is
    // dereferenced once.
    return *static_cast<sqlite3* const*>(handle.constData());
}

struct Finalize {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

}

bool SeriesHours::native(const HistoryConnection& connection) { return sqliteHandle(connection) != nullptr; }

std::optional<HistoryFailure> SeriesHours::read(UsageSeries& series, Path path) const
{
    sqlite3* handle = path == Path::Fastest ? sqliteHandle(db) : nullptr;
    return handle ? readNative(handle, series) : readQtSql(series);
}

std::optional<HistoryFailure> SeriesHours::readNative(sqlite3* handle, UsageSeries& series) const
{
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v2(handle, kHours, -1, &prepared, nullptr) != SQLITE_OK)
        return db.failure(QStringLiteral("cannot read the hours: ") + QString::fromUtf8(sqlite3_errmsg(handle)));
    // Owns the statement from here on, so that each return below finalizes it; an unfinalized
    // statement would keep the connection from closing.
    const std::unique_ptr<sqlite3_stmt, Finalize> statement(prepared);
    const auto bind = [prepared](const char* name, qint64 value) {
        // SQLite looks a parameter up by its full name, so the leading colon must be part of it.
        sqlite3_bind_int64(prepared, sqlite3_bind_parameter_index(prepared, name), value);
    };
    bind(":logger", loggerId);
    bind(":from", series.hourStart(0));
    bind(":to", series.hourStart(series.hours()));
    for (int i = 0; i < int(series.ports().size()); ++i) {
        const int number = series.ports()[size_t(i)].number;
        // A statement that has been stepped must be reset before it can be bound again. The reset
        // keeps the bindings, so logger, from and to stay set and only the port changes.
        sqlite3_reset(prepared);
        bind(":port", number);
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(prepared)) == SQLITE_ROW) {
            const int h = hourIndex(series, sqlite3_column_int64(prepared, 0));
            if (h < 0)
                continue;
            // The row's values are read where the statement holds them: only this thread uses
            // the connection, which is what makes them safe to read unguarded.
            UsageSeries::Hour& hour = series.at(i, h);
            sqlite3_value* meter = sqlite3_column_value(prepared, 1);
            sqlite3_value* ah = sqlite3_column_value(prepared, 2);
            // The type is asked before the conversion, because sqlite3_value_int turns NULL into
            // 0, and a missing reading would then look like a measured zero.
            if (sqlite3_value_type(meter) != SQLITE_NULL)
                hour.meter = sqlite3_value_int(meter);
            if (sqlite3_value_type(ah) != SQLITE_NULL)
                hour.ah = float(sqlite3_value_double(ah));
        }
        // The loop ends on any result but a row; only SQLITE_DONE means that the port's rows were
        // all read.
        if (step != SQLITE_DONE)
            return db.failure(what(number) + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(handle)));
    }
    return std::nullopt;
}

std::optional<HistoryFailure> SeriesHours::readQtSql(UsageSeries& series) const
{
    QSqlQuery hours(db.database());
    hours.setForwardOnly(true);
    hours.prepare(QString::fromLatin1(kHours));
    hours.bindValue(QStringLiteral(":logger"), loggerId);
    hours.bindValue(QStringLiteral(":from"), series.hourStart(0));
    hours.bindValue(QStringLiteral(":to"), series.hourStart(series.hours()));
    for (int i = 0; i < int(series.ports().size()); ++i) {
        const int number = series.ports()[size_t(i)].number;
        hours.bindValue(QStringLiteral(":port"), number);
        if (auto failed = db.run(hours, what(number)))
            return failed;
        while (hours.next()) {
            const int h = hourIndex(series, hours.value(0).toLongLong());
            if (h < 0)
                continue;
            UsageSeries::Hour& hour = series.at(i, h);
            const QVariant meter = hours.value(1);
            const QVariant ah = hours.value(2);
            if (!meter.isNull())
                hour.meter = meter.toInt();
            if (!ah.isNull())
                hour.ah = float(ah.toDouble());
        }
        // next() returns false at the end of the rows and on an error alike, so only lastError()
        // tells a complete port from one cut short.
        if (hours.lastError().isValid())
            return db.failure(what(number), hours.lastError());
    }
    return std::nullopt;
}
