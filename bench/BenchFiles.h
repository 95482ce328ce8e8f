#pragma once
#include "support/DownloadFileMaker.h"

#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QString>

// The hard cases the benchmarks measure, made at start-up instead of stored: the full file
// whose records cover all 2047 hours for 30 ports, a per-sample file of 50,000 lines and one
// that spans the years 1900 to 9999.
namespace BenchFiles {

constexpr int kPerSampleLines = 50000;

inline QDateTime downloadTime() { return QDateTime(QDate(2011, 6, 1), QTime(0, 20)); }

// Writes the file into folder and returns its path (empty when it cannot be written).
inline QString worstFullFile(const QString& folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("full-all-hours.CSV"));
    const QByteArray text = DownloadFileMaker::fullAllHours().memoryImageFile();
    return DownloadFileMaker::write(path, text, downloadTime()) ? path : QString();
}

inline QString perSampleFile(const QString& folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("per-sample-50000.CSV"));
    return DownloadFileMaker::write(path, PerSampleLine::file(kPerSampleLines), downloadTime()) ? path : QString();
}

// A per-sample file of two samples, at the first minute of 1900 and the last of 9999: a time
// axis of 2.9 million days, each a candidate for a date label.
inline QString centuriesFile(const QString& folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("per-sample-1900-9999.CSV"));
    const QByteArray text = PerSampleLine::file(QStringList{QStringLiteral("1900-01-01 00:00:00"),
                                                            QStringLiteral("9999-12-31 23:59:00")});
    return DownloadFileMaker::write(path, text, downloadTime()) ? path : QString();
}

// The program the process benchmarks run: this build's, or ORVA_BENCH_PROGRAM to compare another.
inline QString orvaProgram()
{
    return qEnvironmentVariable("ORVA_BENCH_PROGRAM", QStringLiteral(ORVA_BINARY_DIR "/src/orva"));
}

// An environment for `orva` processes: offscreen, with settings and caches of their own.
inline QProcessEnvironment orvaEnvironment(const QString& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

}
