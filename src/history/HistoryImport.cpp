/*
 * Writes one downloaded file into the history and reports how its hours compared with those
 * already stored. run() holds the write transaction around steps(), which first looks for the same
 * file by its hash. The logger's and the import's row ids are then found and kept in members, and
 * the settings, the hours and the final counts are stored under them, so that order is fixed.
 * Hours are merged port by port, while one outcome per hour is gathered across the ports.
 */
#include "HistoryImport.h"

#include "HistoryConnection.h"
#include "ImportedFile.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// Named placeholders, made once: binding by position makes Qt write out a name for every
// value, which costs more than SQLite's own work on an hour.
const QString kLogger = QStringLiteral(":logger");
const QString kPort = QStringLiteral(":port");
const QString kHour = QStringLiteral(":hour");
const QString kMeter = QStringLiteral(":meter");
const QString kAh = QStringLiteral(":ah");
const QString kSource = QStringLiteral(":source");
const QString kFrom = QStringLiteral(":from");
const QString kTo = QStringLiteral(":to");
const QString kSince = QStringLiteral(":since");

// A missing reading is stored as NULL, so mergePort() reads it back as missing and not as 0.
QVariant meterValue(const std::optional<int32_t>& meter) { return meter ? QVariant(*meter) : QVariant(); }
// Widening a float to double loses nothing, so the value read back and narrowed again equals the
// one stored.
QVariant ahValue(const std::optional<float>& ah) { return ah ? QVariant(double(*ah)) : QVariant(); }

QString localTime(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

}

// Only references are kept, so the connection and the imported file must outlive this object, and
// the file's series must be there.
HistoryImport::HistoryImport(const HistoryConnection& connection, const ImportedFile& imported)
    : db(connection), file(imported), series(*imported.series)
{
}

ImportReport HistoryImport::run()
{
    ImportReport report;
    std::optional<HistoryFailure> failed = db.beginWriting();
    if (!failed) {
        failed = steps(report);
        // A skipped file has written nothing; its transaction is ended by the rollback below
        // instead.
        if (!failed && report.skipped.isEmpty())
            failed = db.commit();
        if (failed || !report.skipped.isEmpty())
            db.rollback();
    }
    if (failed) {
        // The counts may be filled in already when storing them or the commit fails. A fresh
        // report keeps a failure from showing hours that were rolled back.
        report = ImportReport{};
        report.failure = failed;
    }
    return report;
}

std::optional<HistoryFailure> HistoryImport::steps(ImportReport& report)
{
    QString when;
    if (auto failed = findEarlier(when))
        return failed;
    // An empty text means that no import with this hash was found.
    if (!when.isEmpty()) {
        report.skipped = QStringLiteral("already imported on ") + when;
        return std::nullopt;
    }
    // findLogger() goes first because addImport() stores the logger's id in the import's row.
    for (auto step : {&HistoryImport::findLogger, &HistoryImport::addImport})
        if (auto failed = (this->*step)())
            return failed;
    // Outside the loop because it is a const method: its pointer has another type than the two in
    // the list.
    if (auto failed = addSettings())
        return failed;
    // One entry per hour of the download, shared by its ports, so an hour counts once however many
    // ports it has.
    std::vector<HourMerge::Outcome> outcomes(size_t(series.hours()), HourMerge::Outcome::Empty);
    if (auto failed = mergeHours(outcomes))
        return failed;
    // Each comparison adds 0 or 1. An hour that stays Empty goes into none of the three counts.
    for (const HourMerge::Outcome outcome : outcomes) {
        report.newHours += outcome == HourMerge::Outcome::New;
        report.knownHours += outcome == HourMerge::Outcome::Known;
        report.conflictingHours += outcome == HourMerge::Outcome::Conflicting;
    }
    // The import's row had to exist before the hours could name it as their source, so its counts
    // are added afterwards.
    return recordCounts(report);
}

std::optional<HistoryFailure> HistoryImport::findEarlier(QString& when) const
{
    QSqlQuery query(db.database());
    query.prepare(QStringLiteral("SELECT imported FROM imports WHERE hash = :hash"));
    query.bindValue(QStringLiteral(":hash"), file.hash);
    if (auto failed = db.run(query, QStringLiteral("cannot look for an earlier import")))
        return failed;
    if (query.next())
        when = localTime(query.value(0).toLongLong());
    return std::nullopt;
}

std::optional<HistoryFailure> HistoryImport::findLogger()
{
    const QString what = QStringLiteral("cannot store the logger");
    QSqlQuery add(db.database());
    add.prepare(QStringLiteral("INSERT INTO loggers (serial) VALUES (:serial) ON CONFLICT (serial) DO NOTHING"));
    // The serial number is taken without a test, so the series must have one before run() is
    // called.
    add.bindValue(QStringLiteral(":serial"), *series.loggerSerial());
    if (auto failed = db.run(add, what))
        return failed;
    // The id is looked up rather than taken from the insert, which adds no row for a logger
    // already known.
    QSqlQuery find(db.database());
    find.prepare(QStringLiteral("SELECT id FROM loggers WHERE serial = :serial"));
    find.bindValue(QStringLiteral(":serial"), *series.loggerSerial());
    if (auto failed = db.run(find, what))
        return failed;
    if (!find.next())
        return db.failure(what + QStringLiteral(": it is not there after adding it"));
    logger = find.value(0).toLongLong();
    return std::nullopt;
}

std::optional<HistoryFailure> HistoryImport::addImport()
{
    QSqlQuery add(db.database());
    add.prepare(QStringLiteral(
        "INSERT INTO imports (logger, path, size, modified, hash, imported, downloaded, first_hour, last_hour)"
        " VALUES (:logger, :path, :size, :modified, :hash, :imported, :downloaded, :first, :last)"));
    add.bindValue(kLogger, logger);
    // HistoryReader::holdsFile() compares path, size and modification time with what is stored
    // here, so the path is made absolute.
    add.bindValue(QStringLiteral(":path"), QFileInfo(file.path).absoluteFilePath());
    add.bindValue(QStringLiteral(":size"), file.size);
    // An unknown time becomes NULL, which equals nothing in SQL, so holdsFile() does not find such
    // an import.
    add.bindValue(QStringLiteral(":modified"), file.modified.isValid() ? QVariant(file.modified.toSecsSinceEpoch()) : QVariant());
    add.bindValue(QStringLiteral(":hash"), file.hash);
    add.bindValue(QStringLiteral(":imported"), QDateTime::currentSecsSinceEpoch());
    add.bindValue(QStringLiteral(":downloaded"), file.downloaded());
    add.bindValue(QStringLiteral(":first"), series.hourStart(0));
    // The start of the last hour, not its end. The series must hold at least one hour: with 24,
    // this is the start of hour 23.
    add.bindValue(QStringLiteral(":last"), series.hourStart(series.hours() - 1));
    if (auto failed = db.run(add, QStringLiteral("cannot store the import")))
        return failed;
    // The settings and hours stored from here on refer to this id.
    source = add.lastInsertId().toLongLong();
    return std::nullopt;
}

// A statement with the logger, the import and the first hour bound, where it names them; its
// answers are read once, forwards.
QSqlQuery HistoryImport::statement(const QString& text) const
{
    QSqlQuery query(db.database());
    query.setForwardOnly(true);
    query.prepare(text);
    // Bound values stay with the query from one run to the next, so the loops bind only what
    // changes. The ids must be set before this is called.
    for (const auto& [placeholder, value] : {std::pair{kLogger, logger}, std::pair{kSource, source},
                                             std::pair{kSince, series.startSeconds()}})
        if (text.contains(placeholder))
            query.bindValue(placeholder, value);
    return query;
}

// The settings hold from the download's first hour on.
std::optional<HistoryFailure> HistoryImport::addSettings() const
{
    QSqlQuery name = statement(QStringLiteral("INSERT INTO logger_names (logger, source, since, name)"
                                              " VALUES (:logger, :source, :since, :name)"));
    name.bindValue(QStringLiteral(":name"), series.deviceName());
    if (auto failed = db.run(name, QStringLiteral("cannot store the device name")))
        return failed;
    QSqlQuery port = statement(QStringLiteral("INSERT INTO ports (logger, port, source, since, name, serial, volt, pf, in_use)"
                                              " VALUES (:logger, :port, :source, :since, :name, :serial, :volt, :pf, :inUse)"));
    // The statement is prepared once and run for each port with all of the port's own values bound
    // anew.
    for (const UsageSeries::Port& p : series.ports()) {
        port.bindValue(kPort, p.number);
        port.bindValue(QStringLiteral(":name"), p.name);
        port.bindValue(QStringLiteral(":serial"), p.serial);
        port.bindValue(QStringLiteral(":volt"), p.volt);
        port.bindValue(QStringLiteral(":pf"), double(p.pf));
        port.bindValue(QStringLiteral(":inUse"), p.inUse ? 1 : 0);
        if (auto failed = db.run(port, QStringLiteral("cannot store the settings of port %1").arg(p.number)))
            return failed;
    }
    return std::nullopt;
}

std::optional<HistoryFailure> HistoryImport::mergeHours(std::vector<HourMerge::Outcome>& outcomes) const
{
    // The join brings the download time of the import each stored hour came from, which the merge
    // needs to compare the two.
    QSqlQuery read = statement(QStringLiteral("SELECT h.hour, h.meter, h.ah, i.downloaded FROM hours h"
                                              " JOIN imports i ON i.id = h.source"
                                              " WHERE h.logger = :logger AND h.port = :port AND h.hour >= :from AND h.hour < :to"));
    read.bindValue(kFrom, series.hourStart(0));
    // The start of the hour after the last, which the query leaves out.
    read.bindValue(kTo, series.hourStart(series.hours()));
    // An hour already there is overwritten whole, its source included, so the row names the import
    // that last changed it.
    QSqlQuery write = statement(QStringLiteral("INSERT INTO hours (logger, port, hour, meter, ah, source)"
                                               " VALUES (:logger, :port, :hour, :meter, :ah, :source)"
                                               " ON CONFLICT (logger, port, hour) DO UPDATE"
                                               " SET meter = excluded.meter, ah = excluded.ah, source = excluded.source"));
    for (int i = 0; i < int(series.ports().size()); ++i)
        if (auto failed = mergePort(i, read, write, outcomes))
            return failed;
    return std::nullopt;
}

std::optional<HistoryFailure> HistoryImport::mergePort(int index, QSqlQuery& read, QSqlQuery& write,
                                                       std::vector<HourMerge::Outcome>& outcomes) const
{
    const int number = series.ports()[size_t(index)].number;
    const QString what = QStringLiteral("cannot store the hours of port %1").arg(number);
    read.bindValue(kPort, number);
    if (auto failed = db.run(read, what))
        return failed;
    // A slot left empty means that the history has no row for that hour.
    std::vector<std::optional<HourMerge::Stored>> stored(size_t(series.hours()));
    while (read.next()) {
        // The query's range keeps the offset inside the series. An offset of 7200 seconds fills
        // slot 2, while 5400 falls between two hours and is passed over.
        const qint64 offset = read.value(0).toLongLong() - series.startSeconds();
        if (offset % UsageSeries::kSecondsPerHour != 0)
            continue; // an hour of another time grid (made in another time zone) meets none of these
        HourMerge::Stored& s = stored[size_t(offset / UsageSeries::kSecondsPerHour)].emplace();
        if (!read.value(1).isNull())
            s.hour.meter = read.value(1).toInt();
        if (!read.value(2).isNull())
            s.hour.ah = float(read.value(2).toDouble());
        s.downloaded = read.value(3).toLongLong();
    }
    // next() ends the loop on an error too. Unchecked, hours that could not be read would be
    // merged as if they were not stored.
    if (read.lastError().isValid())
        return db.failure(what, read.lastError());
    // Ends the read before the same table is written; the query stays prepared for the next port.
    read.finish();
    write.bindValue(kPort, number);
    const qint64 downloaded = file.downloaded();
    for (int h = 0; h < series.hours(); ++h) {
        const HourMerge::Result merged = HourMerge::merge(stored[size_t(h)], series.at(index, h), downloaded);
        // Joins this port's outcome with those of the ports before it for the same hour.
        outcomes[size_t(h)] = HourMerge::heavier(outcomes[size_t(h)], merged.outcome);
        // An unchanged hour is not written, so its row keeps the import it came from.
        if (!merged.changed)
            continue;
        write.bindValue(kHour, series.hourStart(h));
        write.bindValue(kMeter, meterValue(merged.hour.meter));
        write.bindValue(kAh, ahValue(merged.hour.ah));
        if (auto failed = db.run(write, what))
            return failed;
    }
    return std::nullopt;
}

std::optional<HistoryFailure> HistoryImport::recordCounts(const ImportReport& report) const
{
    QSqlQuery update(db.database());
    update.prepare(QStringLiteral("UPDATE imports SET new_hours = :new, known_hours = :known,"
                                  " conflicting_hours = :conflicting WHERE id = :source"));
    update.bindValue(QStringLiteral(":new"), report.newHours);
    update.bindValue(QStringLiteral(":known"), report.knownHours);
    update.bindValue(QStringLiteral(":conflicting"), report.conflictingHours);
    update.bindValue(kSource, source);
    return db.run(update, QStringLiteral("cannot store the import's counts"));
}
