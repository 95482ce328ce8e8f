/*
 * Reads a download file once into memory, takes its size and hash from those same bytes, and
 * decodes them into an hourly series. The result ends in one of three states: a failure when the
 * bytes could not be read, a skip reason when they hold nothing to import, or a series.
 */
#include "ImportedFile.h"

#include "common/DateNumber.h"
#include "common/NativeFile.h"
#include "files/AnnotationFile.h"
#include "files/DownloadFileReader.h"
#include "files/LoadedFile.h"
#include "files/MemoryRecords.h"

#include <QCryptographicHash>
#include <QFile>
#include <memory>

namespace {

// Decodes what the reader took in and makes it a series; empty when the file holds none,
// `skipped` then says why.
std::optional<UsageSeries> seriesOf(LoadedFile& file, const QString& path, double modifiedDay,
                                    const QDateTime& modified, const QLocale& locale, QString& skipped)
{
    if (file.SampleCount == 0) {
        skipped = QStringLiteral("No valid data found in file");
        return std::nullopt;
    }
    if (file.FileFormat != 2) {
        skipped = QStringLiteral("a per-sample file, which holds no hourly usage");
        return std::nullopt;
    }
    // The side file is applied after the records are decoded and before the series is built from
    // the file, so that the series carries the port settings and device name it gives.
    MemoryRecords::decode(file, modifiedDay, QString());
    const AnnotationFile::Applied applied =
        AnnotationFile::apply(AnnotationFile::pathBeside(path), file.Ports, locale);
    if (applied.deviceName)
        file.DeviceName = *applied.deviceName;
    if (!file.LoggerSerial) {
        skipped = QStringLiteral("it has no \"Device\" line, which names the logger");
        return std::nullopt;
    }
    std::optional<UsageSeries> series = UsageSeries::fromFile(file, modified);
    if (!series || series->hours() == 0) {
        skipped = QStringLiteral("it holds no logged hours");
        return std::nullopt;
    }
    return series;
}

}

ImportedFile ImportedFile::read(const QString& path, const QLocale& locale)
{
    ImportedFile imported;
    imported.path = path;
    QFile in;
    if (const QString why = NativeFile::openForReading(in, path); !why.isEmpty()) {
        imported.failure = QStringLiteral("cannot read it: ") + why;
        return imported;
    }
    const QByteArray bytes = in.readAll();
    // readAll returns whatever it got before an error, so without this check a truncated file
    // would be hashed and decoded as if it were whole.
    if (in.error() != QFileDevice::NoError) {
        imported.failure = QStringLiteral("cannot read it: ") + in.errorString();
        return imported;
    }
    imported.size = bytes.size();
    imported.modified = NativeFile::modified(path);
    // Depends on the content alone, so a renamed or copied file gives the same hash, which the
    // imports table holds as unique.
    imported.hash = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    const double modifiedDay = DownloadFileReader::modificationTime(path);
    auto file = std::make_unique<LoadedFile>();
    const double now = DateNumber::fromDateTime(QDateTime::currentDateTime());
    DownloadFileReader(*file, now, modifiedDay, locale).read(bytes);
    imported.series = seriesOf(*file, path, modifiedDay, imported.modified, locale, imported.skipped);
    return imported;
}

qint64 ImportedFile::downloaded() const
{
    if (modified.isValid())
        return modified.toSecsSinceEpoch();
    // The index one past the last hour gives that hour's end: three hours starting at 7200 end at
    // 18000.
    return series ? series->hourStart(series->hours()) : 0;
}
