/*
 * Opens one SQLite file through Qt SQL and runs statements and transactions on it. open() drops an
 * earlier connection, makes the file when it is to write, connects, judges the database by its
 * marks before changing it, and last raises the schema step by step. When a step fails, open()
 * closes again and hands back the reason. The connection's name and owning thread are the shared
 * state: an empty name means closed, and database() looks the connection up by that name at each
 * call.
 */
#include "HistoryConnection.h"

#include "HistorySchema.h"
#include "common/FileName.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>
#include <atomic>
#include <filesystem>
#include <system_error>

namespace {

// Long enough for another program's import (a fraction of a second) to end.
constexpr int kBusyTimeoutMs = 10000;

const QString kUnreadable = QStringLiteral("cannot read it (it is left as it is)");

QString connectionName()
{
    // Qt keeps connections in one table by name, and adding a name again replaces the old one. The
    // counter keeps two objects of one thread apart, and is atomic because several threads may
    // count at once.
    static std::atomic<quint64> serial{0};
    return QStringLiteral("orva-history-%1-%2").arg(quintptr(QThread::currentThreadId())).arg(++serial);
}

QString errorText(const QSqlError& error)
{
    // The driver's text serves only when the database gave none, so the reason is not left empty.
    const QString text = error.databaseText().isEmpty() ? error.driverText() : error.databaseText();
    return text.isEmpty() ? QStringLiteral("unknown error") : text;
}

// A folder made with every missing parent; empty when it exists, otherwise why not.
QString makeFolder(const QString& folder)
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(FileName::encode(folder).toStdString()), error);
    // An error does not matter when the folder is there after all, as when another program made it
    // meanwhile.
    if (!error || QFileInfo(folder).isDir())
        return {};
    return QStringLiteral("cannot make the folder %1: %2").arg(folder, QString::fromStdString(error.message()));
}

}

HistoryConnection::HistoryConnection(QString path) : file(std::move(path)) {}

HistoryConnection::~HistoryConnection() { close(); }

HistoryFailure HistoryConnection::failure(const QString& what) const { return {file, what}; }

HistoryFailure HistoryConnection::failure(const QString& what, const QSqlError& error) const
{
    return {file, what + QStringLiteral(": ") + errorText(error)};
}

// The file, made empty when missing, which SQLite takes for an empty database: so a folder
// that cannot be written says so in the system's words.
std::optional<HistoryFailure> HistoryConnection::prepareFile() const
{
    const QFileInfo info(file);
    if (info.exists())
        return info.isFile() ? std::nullopt : std::optional(failure(QStringLiteral("it is not a regular file")));
    if (const QString why = makeFolder(info.absolutePath()); !why.isEmpty())
        return failure(why);
    QFile empty(file);
    // NewOnly refuses a file that exists, so one made by another program since the check above is
    // not emptied; the refusal is accepted when a regular file now stands there.
    if (!empty.open(QIODevice::WriteOnly | QIODevice::NewOnly) && !QFileInfo(file).isFile())
        return failure(QStringLiteral("cannot make the history file: ") + empty.errorString());
    return std::nullopt;
}

std::optional<HistoryFailure> HistoryConnection::open(Access access)
{
    // connect() overwrites the name, so a connection still open would no longer be found and
    // removed.
    close();
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
        return failure(QStringLiteral("the SQLite driver of Qt SQL is missing (package libqt6sql6-sqlite)"));
    if (access == Access::Write) {
        if (auto why = prepareFile())
            return why;
    } else if (!QFileInfo::exists(file)) {
        HistoryFailure none = failure(QStringLiteral("there is no history yet"));
        // Lets a caller tell a missing history from one that cannot be read.
        none.noHistory = true;
        return none;
    }
    std::optional<HistoryFailure> refused = connect(access);
    if (!refused)
        refused = setUp(access);
    // Needed after a failed connect() too, which has registered the name by then.
    if (refused)
        close();
    return refused;
}

std::optional<HistoryFailure> HistoryConnection::connect(Access access)
{
    // Set before the database is opened, so that close() can remove the connection whatever fails
    // next.
    name = connectionName();
    owner = QThread::currentThread();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(file);
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs);
    if (access != Access::Write)
        options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    // Qt applies the options when the database is opened, so they must be set before that.
    db.setConnectOptions(options);
    if (db.open())
        return std::nullopt;
    return failure(QStringLiteral("cannot open it"), db.lastError());
}

std::optional<HistoryFailure> HistoryConnection::setUp(Access access)
{
    HistoryFailure why;
    // The first read of the file: a file that is not a database fails here, unwritten.
    const std::optional<qint64> version = number(QStringLiteral("PRAGMA user_version"), kUnreadable, why);
    if (!version)
        return why;
    // Must come before the settings below: write-ahead logging is recorded in the file and would
    // alter another program's database.
    if (auto refused = checkKind(access, int(*version)))
        return refused;
    if (access != Access::Write)
        return std::nullopt;
    // SQLite keeps both settings per connection, not in the file, so each opening for writing
    // makes them. Foreign keys cannot be switched inside a transaction, hence before upgrade()
    // begins one.
    for (const char* setting : {"PRAGMA foreign_keys = ON", "PRAGMA synchronous = FULL"})
        if (auto failed = run(QString::fromLatin1(setting), QStringLiteral("cannot set up the connection")))
            return failed;
    const QString what = QStringLiteral("cannot turn on write-ahead logging");
    const std::optional<QVariant> mode = firstValue(QStringLiteral("PRAGMA journal_mode = WAL"), what, why);
    if (!mode)
        return why;
    // SQLite can keep the old mode without reporting an error and answers with the mode in force,
    // so the answer is compared.
    if (mode->toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
        return failure(what + QStringLiteral(": the journal mode stays ") + mode->toString());
    return upgrade(int(*version));
}

// Whether this is a database the access may use, by its marks alone.
std::optional<HistoryFailure> HistoryConnection::checkKind(Access access, int version) const
{
    if (access == Access::Check)
        return std::nullopt;
    HistoryFailure why;
    const std::optional<qint64> application = number(QStringLiteral("PRAGMA application_id"), kUnreadable, why);
    if (!application)
        return why;
    const std::optional<qint64> tables = number(QStringLiteral("SELECT count(*) FROM sqlite_master"), kUnreadable, why);
    if (!tables)
        return why;
    // A non-zero application id decides alone. With id 0 only a blank database passes: version 0
    // with no tables is accepted, version 0 with three tables is foreign, and so is version 2 with
    // none.
    const bool foreign = *application != 0 ? *application != HistorySchema::kApplicationId
                                            : version != 0 || *tables != 0;
    if (foreign)
        return failure(QStringLiteral("it is a database of another program (it is left as it is)"));
    if (version > HistorySchema::kCurrent)
        return failure(QStringLiteral("it was made by a newer version of ORVA (schema version %1; this version "
                                      "knows up to %2): it is left as it is")
                           .arg(version)
                           .arg(HistorySchema::kCurrent));
    // A blank file gets this far, as it is not foreign; a writing access goes on and fills it in
    // upgrade().
    if (access == Access::Read && version == 0) {
        HistoryFailure none = failure(QStringLiteral("the history is empty"));
        none.noHistory = true;
        return none;
    }
    // A read-only connection cannot upgrade, so it stops here, while a writing one passes.
    if (access == Access::Read && version < HistorySchema::kCurrent)
        return failure(QStringLiteral("it was made by an older version of ORVA (schema version %1): importing a "
                                      "download brings it up to date")
                           .arg(version));
    return std::nullopt;
}

// Each step in a transaction of its own that also writes its version: a failed step leaves
// the database at the version before it. Another program may have taken a step meanwhile.
std::optional<HistoryFailure> HistoryConnection::upgrade(int version) const
{
    for (int from = version; from < HistorySchema::kCurrent; ++from) {
        const QString what = QStringLiteral("cannot bring it to schema version %1 (it stays at version %2)")
                                 .arg(from + 1)
                                 .arg(from);
        if (auto why = beginWriting())
            return why;
        HistoryFailure why;
        // Read again under the write lock, since the version passed in was read before the lock
        // was held.
        const std::optional<qint64> now = number(QStringLiteral("PRAGMA user_version"), what, why);
        std::optional<HistoryFailure> failed = now ? std::nullopt : std::optional(why);
        // If version 1 was expected and 2 is found, this pass writes nothing and commits, and the
        // next pass goes on from 2.
        if (!failed && *now == from) {
            for (const QString& statement : HistorySchema::upgradeFrom(from))
                if (!failed)
                    failed = run(statement, what);
            // SQLite keeps this number in the database itself, so it is committed or rolled back
            // together with the statements.
            if (!failed)
                failed = run(QStringLiteral("PRAGMA user_version = %1").arg(from + 1), what);
        }
        if (!failed)
            failed = commit();
        if (failed) {
            // A failed commit can leave the transaction open, and the next BEGIN would then fail.
            rollback();
            return failed;
        }
    }
    return std::nullopt;
}

void HistoryConnection::close()
{
    // Makes a second call harmless, such as the destructor's after an explicit close().
    if (name.isEmpty())
        return;
    {
        // The handle lives in a block of its own because Qt wants no copy of it left when the
        // connection is removed.
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    name.clear();
    owner = nullptr;
}

std::optional<HistoryFailure> HistoryConnection::usable() const
{
    if (name.isEmpty())
        return failure(QStringLiteral("the history is not open"));
    if (QThread::currentThread() != owner)
        return failure(QStringLiteral("the history was opened by another thread"));
    return std::nullopt;
}

// The false keeps Qt from opening the connection by itself.
QSqlDatabase HistoryConnection::database() const { return QSqlDatabase::database(name, false); }

std::optional<HistoryFailure> HistoryConnection::run(QSqlQuery& query, const QString& what) const
{
    if (query.exec())
        return std::nullopt;
    return failure(what, query.lastError());
}

std::optional<HistoryFailure> HistoryConnection::run(const QString& statement, const QString& what) const
{
    QSqlQuery query(database());
    if (query.exec(statement))
        return std::nullopt;
    return failure(what, query.lastError());
}

std::optional<HistoryFailure> HistoryConnection::beginWriting() const
{
    return run(QStringLiteral("BEGIN IMMEDIATE"), QStringLiteral("cannot begin writing"));
}

std::optional<HistoryFailure> HistoryConnection::beginReading() const
{
    // Takes no lock yet; from the first read on, the transaction's queries see one state of the
    // database.
    return run(QStringLiteral("BEGIN"), QStringLiteral("cannot begin reading"));
}

std::optional<HistoryFailure> HistoryConnection::commit() const
{
    return run(QStringLiteral("COMMIT"), QStringLiteral("cannot commit"));
}

void HistoryConnection::rollback() const
{
    // Nothing more to do when this fails: an open transaction of a closed or lost connection
    // is rolled back by the database itself.
    QSqlQuery(database()).exec(QStringLiteral("ROLLBACK"));
}

std::optional<QVariant> HistoryConnection::firstValue(const QString& statement, const QString& what,
                                                      HistoryFailure& why) const
{
    QSqlQuery query(database());
    if (!query.exec(statement)) {
        why = failure(what, query.lastError());
        return std::nullopt;
    }
    // No row can mean an error on the way or an empty answer; lastError() tells which.
    if (!query.next()) {
        why = query.lastError().isValid() ? failure(what, query.lastError())
                                          : failure(what + QStringLiteral(": no answer to ") + statement);
        return std::nullopt;
    }
    return query.value(0);
}

std::optional<qint64> HistoryConnection::number(const QString& statement, const QString& what,
                                                HistoryFailure& why) const
{
    const std::optional<QVariant> value = firstValue(statement, what, why);
    if (!value)
        return std::nullopt;
    bool isNumber = false;
    // The conversion gives 0 for what it cannot read, so the flag is what marks a real 0, such as
    // a blank database's version.
    const qint64 n = value->toLongLong(&isNumber);
    if (isNumber)
        return n;
    why = failure(what + QStringLiteral(": not a number from ") + statement);
    return std::nullopt;
}
