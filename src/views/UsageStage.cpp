#include "UsageStage.h"

#include "FileLoadStage.h"
#include "RenderContext.h"
#include "files/AnnotationFile.h"
#include "files/LoadedFile.h"
#include "files/PortUsage.h"

namespace {

// Edits the side file does not hold yet (another writer holds it, or it cannot be written)
// are shown, and counted in the totals, as they will be stored.
void showPendingEdits(RenderContext& ctx)
{
    if (!ctx.pendingEdits)
        return;
    const AnnotationEdits* edits = ctx.pendingEdits(FileLoadStage::targetOf(ctx));
    if (!edits)
        return;
    QString device = ctx.editors.DevName.text;
    edits->applyTo(ctx.file.Ports, device);
    if (!ctx.editors.beingEdited(EditorRows::Kind::DevName, 0))
        ctx.editors.DevName.text = device;
}

// The side file's names, volts, factors and use over what the download file holds.
void applySideFile(RenderContext& ctx)
{
    LoadedFile& file = ctx.file;
    const QString path = AnnotationFile::pathFor(ctx.fileLocation, ctx.fileName);
    const AnnotationFile::Applied applied = AnnotationFile::apply(path, file.Ports, ctx.locale);
    if (applied.deviceName) {
        if (!ctx.editors.beingEdited(EditorRows::Kind::DevName, 0))
            ctx.editors.DevName.text = *applied.deviceName;
        ctx.editors.DevName.Tag.clear();
    }
    for (int p = 0; p <= 30; ++p)
        if (applied.portLines.test(size_t(p)))
            ctx.editors.Inp[size_t(p)].Tag.clear();
    showPendingEdits(ctx);
    file.PortsUsed += applied.inUseLines;
}

}

namespace UsageStage {

void run(RenderContext& ctx)
{
    // A period of the history carries the names its downloads gave; it has no side file.
    if (!ctx.series)
        applySideFile(ctx);
    PortUsage::compute(ctx.file, ctx.unit, ctx.tariff(ctx.locale));
}

}
