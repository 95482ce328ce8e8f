#pragma once
#include <QString>

// Why a call of the history store did not do its job: the path concerned (the database, or a
// download file that could not be read) and the reason, the database's own text included.
// Nothing of the store shows a dialog or ends the program.
struct HistoryFailure {
    QString path;
    QString reason;
    // There is no history yet at path (a reading call found no database file).
    bool noHistory = false;

    QString text() const { return path + QStringLiteral(": ") + reason; }
};
