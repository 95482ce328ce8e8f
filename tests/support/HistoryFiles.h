#pragma once
#include "support/DownloadFileMaker.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

// Download files and database views for the history's tests.
namespace HistoryFiles {

inline QDateTime downloadTime() { return QDateTime(QDate(2011, 6, 1), QTime(0, 20)); }

// A download of logger `serial` after `hours` logged hours: ports 1 and 2 read every hour from
// slot `first` on, port 1 rising 1 Ah an hour and port 2 2 Ah. The readings go with the slot,
// so two downloads of one logger agree where they overlap.
inline DownloadFileMaker loggerDownload(int serial, int hours, int first = 1)
{
    DownloadFileMaker m;
    m.device[0] = uint16_t(serial);
    m.setDeviceName(QStringLiteral("Rig 7"));
    m.setLoggedHours(uint16_t(hours));
    int record = 0;
    for (int s = first; s <= hours; ++s) {
        m.setRecord(record++, 1, s, uint16_t(1000 + 10 * s));
        m.setRecord(record++, 2, s, uint16_t(5000 + 20 * s));
    }
    return m;
}

// Runs `use` on a connection of its own to the database at path, closed and removed after.
inline QString withDatabase(const QString& path, const QString& options,
                            const std::function<QString(QSqlDatabase&)>& use)
{
    const QString name = QStringLiteral("history-test");
    QString answer;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(options);
        answer = db.open() ? use(db) : QStringLiteral("cannot open: ") + db.lastError().text();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return answer;
}

// Runs statements on the database at path; empty when all ran, else the first one's error.
// A locked database fails at once.
inline QString execute(const QString& path, const QStringList& statements)
{
    return withDatabase(path, QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"), [&](QSqlDatabase& db) {
        for (const QString& statement : statements) {
            QSqlQuery query(db);
            if (!query.exec(statement))
                return statement + QStringLiteral(": ") + query.lastError().text();
        }
        return QString();
    });
}

// Every row of the history's own tables as text: what "unchanged" means.
inline QString dump(const QString& path)
{
    return withDatabase(path, QStringLiteral("QSQLITE_OPEN_READONLY"), [](QSqlDatabase& db) {
        QString text;
        const QStringList tables = {
            QStringLiteral("loggers ORDER BY id"), QStringLiteral("imports ORDER BY id"),
            QStringLiteral("logger_names ORDER BY logger, source"), QStringLiteral("ports ORDER BY logger, port, source"),
            QStringLiteral("hours ORDER BY logger, port, hour")};
        for (const QString& table : tables) {
            QSqlQuery query(db);
            if (!query.exec(QStringLiteral("SELECT * FROM ") + table))
                return QStringLiteral("cannot read ") + table + QStringLiteral(": ") + query.lastError().text();
            while (query.next()) {
                QStringList values;
                for (int i = 0; i < query.record().count(); ++i)
                    values << query.value(i).toString();
                text += table.section(QLatin1Char(' '), 0, 0) + QStringLiteral(": ") + values.join(QLatin1Char(',')) + QLatin1Char('\n');
            }
        }
        return text;
    });
}

}
