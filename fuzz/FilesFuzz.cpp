// Feeds arbitrary bytes to the download-file side: the file reader, the record decoder,
// the usage computation and the annotation reader, as one rendering of a file view runs them.
#include "files/AnnotationFile.h"
#include "files/DownloadFileReader.h"
#include "files/LoadedFile.h"
#include "files/MemoryRecords.h"
#include "files/PortUsage.h"

#include <QByteArray>
#include <QLocale>
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QLocale locales[2] = {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)};
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const int choice = size > 0 ? data[0] : 0;
    const QLocale& locale = locales[choice & 1];

    // One file reused, cleared in place: a fresh 1.6 MB table per input would dominate the run.
    static auto file = std::make_unique<LoadedFile>();
    std::fill(file->HourUsage.begin(), file->HourUsage.end(), HourCell{});
    file->FileImage.fill(0);
    file->Ports.fill(PortRecord{});
    file->PortHourCount.fill(0);
    file->FileFormat = 0;
    const double modified = 40695.013888; // 2011-06-01 00:20
    DownloadFileReader(*file, 40918.5, modified, locale).read(bytes);
    if (file->FileFormat == 2)
        MemoryRecords::decode(*file, modified, QString());
    AnnotationFile::applyText(bytes, file->Ports, locale);
    PortUsage::compute(*file, (choice >> 1) & 3, (choice >> 3) * 0.37);
    return 0;
}
