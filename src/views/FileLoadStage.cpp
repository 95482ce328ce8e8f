#include "FileLoadStage.h"

#include "LoadCache.h"
#include "RenderContext.h"
#include "common/DateNumber.h"
#include "common/NativeFile.h"
#include "files/AnnotationFile.h"
#include "files/DownloadFileReader.h"
#include "files/LoadedFile.h"
#include "files/MemoryRecords.h"
#include "files/SeriesSlots.h"
#include "files/UsageSeries.h"

#include <QDateTime>
#include <QFile>

namespace {

// Reads and decodes the file; false (after printing the no-data message when drawing) when it
// holds no data.
bool load(RenderContext& ctx, const QString& path, const std::optional<LoadCache::Key>& key, bool drawing)
{
    LoadedFile& file = ctx.file;
    const double now = DateNumber::fromDateTime(QDateTime::currentDateTime());
    const double modified = DownloadFileReader::modificationTime(path);
    QFile in;
    DownloadFileReader reader(file, now, modified, ctx.locale);
    if (NativeFile::openForReading(in, path).isEmpty())
        reader.read(in);
    else
        file.SampleCount = 0; // a file that cannot be opened yields no line, hence no data
    if (ctx.loadCache)
        ctx.loadCache->forget();
    if (file.SampleCount == 0) {
        if (drawing)
            ctx.target.print(QStringLiteral("No valid data found in file"), true);
        ctx.noData = true;
        return false;
    }
    PortWrites writes = reader.portWrites();
    if (file.FileFormat == 2) {
        const QString listing = MemoryRecords::listingPath();
        if (const QString reason = MemoryRecords::decode(file, modified, listing); !reason.isEmpty())
            ctx.listingFailure = QStringLiteral("The record listing could not be written: ") + listing +
                                 QStringLiteral(" (") + reason + QLatin1Char(')');
        for (int p = 1; p <= 30; ++p)
            writes.setName(p, file.Ports[size_t(p)].Name); // the decoding names every port
    }
    // A per-sample file whose samples all lie ahead starts now, which moves: read it each time.
    if (ctx.loadCache && key && !(file.FileFormat == 1 && reader.startIsNow()))
        ctx.loadCache->keep(*key, file, writes, ctx.listingFailure);
    return true;
}

// A period of the history: its hours are the table, its ports and device name the rows.
bool loadSeries(RenderContext& ctx, bool drawing)
{
    ctx.fileStamp.reset();
    if (ctx.series->hours() == 0) {
        if (drawing)
            ctx.target.print(QStringLiteral("No valid data found in file"), true);
        ctx.noData = true;
        return false;
    }
    SeriesSlots::fill(ctx.file, *ctx.series);
    if (!ctx.editors.beingEdited(EditorRows::Kind::DevName, 0))
        ctx.editors.DevName.text = ctx.file.DeviceName;
    ctx.editors.DevName.Tag.clear();
    return true;
}

}

namespace FileLoadStage {

QString pathOf(const RenderContext& ctx)
{
    const QString& location = ctx.fileLocation;
    return location.isEmpty() || location.endsWith(QLatin1Char('/')) ? location + ctx.fileName
                                                                     : location + QLatin1Char('/') + ctx.fileName;
}

AnnotationEdits::Target targetOf(const RenderContext& ctx)
{
    return {AnnotationFile::pathFor(ctx.fileLocation, ctx.fileName), pathOf(ctx), ctx.fileStamp};
}

bool run(RenderContext& ctx, bool drawing)
{
    ctx.noData = false;
    ctx.listingFailure.clear();
    ctx.editors.hideAll();
    if (ctx.series)
        return loadSeries(ctx, drawing);
    LoadedFile& file = ctx.file;
    const QString path = pathOf(ctx);
    // A file starts from empty port records: what a file does not set (notes, totals, use,
    // the ports a per-sample file leaves out) must not come from the file shown before.
    file.Ports.fill(PortRecord{});
    ctx.fileStamp = FileStamp::of(path);
    const std::optional<LoadCache::Key> key = ctx.loadCache ? LoadCache::keyOf(path, ctx.locale) : std::nullopt;
    if (!ctx.loadCache || !ctx.loadCache->restore(key, file, ctx.listingFailure)) {
        if (!load(ctx, path, key, drawing))
            return false;
    }
    // A device name the user is typing stays; the timer stores it in the side file.
    if (!ctx.editors.beingEdited(EditorRows::Kind::DevName, 0))
        ctx.editors.DevName.text = file.DeviceName;
    ctx.editors.DevName.Tag.clear();
    return true;
}

}
