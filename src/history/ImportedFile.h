#pragma once
#include "files/UsageSeries.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <optional>

// A download file read for the history: its hours, with the port settings that the side
// file beside it gives (as every view of the file shows them), and what tells the file apart.
struct ImportedFile {
    QString path;
    qint64 size = 0;
    QDateTime modified; // invalid when unknown
    QString hash;       // SHA-256 of the bytes, in hexadecimal
    std::optional<UsageSeries> series;
    QString skipped; // why the file holds nothing to import, though it was read
    QString failure; // why it could not be read

    static ImportedFile read(const QString& path, const QLocale& locale = QLocale());
    // When the download was made: the file's modification time, else the end of its last hour.
    qint64 downloaded() const;
};
