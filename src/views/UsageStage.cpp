#include "UsageStage.h"

#include "RenderContext.h"
#include "common/Money.h"
#include "files/AnnotationFile.h"
#include "files/LoadedFile.h"
#include "files/PortUsage.h"

namespace UsageStage {

void run(RenderContext& ctx)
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
    file.PortsUsed += applied.inUseLines;
    PortUsage::compute(file, ctx.unit, Money::costPerKWh(ctx.costText, ctx.locale));
}

}
