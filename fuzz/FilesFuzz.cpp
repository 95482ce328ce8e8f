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

    // One file reused: a fresh 1.6 MB table per input would dominate the run. Loading, the
    // record decoding and the usage pass clear what they fill (the memory image, the meter
    // readings of ports 1..30, every usage column), as at every render of the window; a
    // second full pass over the table here cost more than all the parsing.
    static auto file = std::make_unique<LoadedFile>();
    file->Ports.fill(PortRecord{});
    file->PortHourCount.fill(0);
    file->FileFormat = 0;
    const double modified = 40695.013888; // 2011-06-01 00:20
    DownloadFileReader(*file, 40918.5, modified, locale).read(bytes);
    if (file->FileFormat == 2)
        MemoryRecords::decode(*file, modified, QString());
    AnnotationFile::applyText(bytes, file->Ports, locale);
    PortUsage::compute(*file, DisplayUnit((choice >> 1) & 3), (choice >> 3) * 0.37);
    return 0;
}
