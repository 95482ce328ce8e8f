#include "FileLoadStage.h"

#include "RenderContext.h"
#include "common/DateNumber.h"
#include "common/NativeFile.h"
#include "files/DownloadFileReader.h"
#include "files/LoadedFile.h"
#include "files/MemoryRecords.h"

#include <QDateTime>
#include <QFile>

namespace FileLoadStage {

bool run(RenderContext& ctx)
{
    ctx.noData = false;
    ctx.listingFailure.clear();
    ctx.editors.hideAll();
    LoadedFile& file = ctx.file;
    const QString path = ctx.fileLocation.isEmpty() || ctx.fileLocation.endsWith(QLatin1Char('/'))
                             ? ctx.fileLocation + ctx.fileName
                             : ctx.fileLocation + QLatin1Char('/') + ctx.fileName;
    const double now = DateNumber::fromDateTime(QDateTime::currentDateTime());
    const double modified = DownloadFileReader::modificationTime(path);
    // A file starts from empty port records: what a file does not set (notes, totals, use,
    // the ports a per-sample file leaves out) must not come from the file shown before.
    file.Ports.fill(PortRecord{});
    QFile in;
    if (NativeFile::openForReading(in, path).isEmpty())
        DownloadFileReader(file, now, modified, ctx.locale).read(in);
    else
        file.SampleCount = 0; // a file that cannot be opened yields no line, hence no data
    if (file.SampleCount == 0) {
        ctx.target.print(QStringLiteral("No valid data found in file"), true);
        ctx.noData = true;
        return false;
    }
    if (file.FileFormat == 2) {
        const QString listing = MemoryRecords::listingPath();
        if (const QString reason = MemoryRecords::decode(file, modified, listing); !reason.isEmpty())
            ctx.listingFailure = QStringLiteral("The record listing could not be written: ") + listing +
                                 QStringLiteral(" (") + reason + QLatin1Char(')');
    }
    ctx.editors.DevName.text = file.DeviceName;
    ctx.editors.DevName.Tag.clear();
    return true;
}

}
