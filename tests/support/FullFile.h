#pragma once
#include "support/DownloadFileMaker.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// The full-size 30-port download file, copied into a temporary folder with a fixed
// download time so that its time axis is the same in every run.
struct FullFile {
    QTemporaryDir dir;
    QString name = QStringLiteral("full-30ports.CSV");

    FullFile()
    {
        QFile source(QStringLiteral(ORVA_TEST_DATA "/full-30ports.CSV"));
        if (source.open(QIODevice::ReadOnly))
            DownloadFileMaker::write(path(), source.readAll(), QDateTime(QDate(2011, 6, 1), QTime(0, 20)));
    }
    QString path() const { return dir.filePath(name); }
};
