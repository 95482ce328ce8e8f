#pragma once
#include "HistoryFailure.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>

class QSqlError;
class QSqlQuery;
class QThread;

// One thread's connection to the history database file, named after the thread and the
// object and removed when closed: Qt SQL lets a connection be used only by the thread that
// made it. Waits for another program's write instead of failing (the driver's busy timeout).
class HistoryConnection {
public:
    enum class Access {
        Check, // read only; any SQLite database will do
        Read,  // read only; a history this program can read
        Write, // makes the folder and the file when missing and brings the schema up to date
    };

    explicit HistoryConnection(QString path);
    ~HistoryConnection();
    HistoryConnection(const HistoryConnection&) = delete;
    HistoryConnection& operator=(const HistoryConnection&) = delete;

    // A file that is not a database, another program's database or a history made by a newer
    // version is refused and left as it is.
    std::optional<HistoryFailure> open(Access access);
    void close();

    const QString& path() const { return file; }
    // The connection, when open and asked for by the thread that opened it.
    std::optional<HistoryFailure> usable() const;
    QSqlDatabase database() const;

    HistoryFailure failure(const QString& what) const;
    HistoryFailure failure(const QString& what, const QSqlError& error) const;
    // Runs a prepared statement, or one given as text; the failure says what was being done.
    std::optional<HistoryFailure> run(QSqlQuery& query, const QString& what) const;
    std::optional<HistoryFailure> run(const QString& statement, const QString& what) const;
    // A transaction that takes the write lock at once, so that no other writer's change can
    // come between what it reads and what it writes.
    std::optional<HistoryFailure> beginWriting() const;
    std::optional<HistoryFailure> beginReading() const;
    std::optional<HistoryFailure> commit() const;
    void rollback() const;

    // The first value a statement answers with (PRAGMA user_version), or why there is none.
    std::optional<QVariant> firstValue(const QString& statement, const QString& what, HistoryFailure& failure) const;
    std::optional<qint64> number(const QString& statement, const QString& what, HistoryFailure& failure) const;

private:
    std::optional<HistoryFailure> prepareFile() const;
    std::optional<HistoryFailure> connect(Access access);
    std::optional<HistoryFailure> setUp(Access access);
    std::optional<HistoryFailure> checkKind(Access access, int version) const;
    std::optional<HistoryFailure> upgrade(int version) const;

    QString file;
    QString name; // the connection's name while open
    QThread* owner = nullptr;
};
