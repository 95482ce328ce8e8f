#include "Commands.h"
#include "CommandOutput.h"
#include "ViewOptions.h"

#include "files/LoadedFile.h"
#include "link/LoggerState.h"
#include "views/ClipboardText.h"
#include "views/EditorRows.h"
#include "views/FileView.h"
#include "views/ImageTarget.h"
#include "views/RenderContext.h"
#include "views/RenderSetup.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <memory>
#include <optional>

namespace Commands {

int copy(const QStringList& args)
{
    // FILE [--from DATE --to DATE] [--unit N] [--cost X]; without the options the stored settings hold, as in the window.
    QString error;
    std::optional<ViewOptions> options = ViewOptions::parse(args, {}, false, &error);
    if (!options) {
        QTextStream(stderr) << "orva copy: " << error << "\n"
                            << "usage: orva copy FILE [--from DATE --to DATE] [--unit N] [--cost X]\n"
                               "       orva copy --history [--logger NAME|SERIAL] --from DATE --to DATE [--unit N] [--cost X]\n"
                               "  DATE: YYYY-MM-DD or YYYY-MM-DDTHH (local time)\n"
                               "  N: 0 Current, 1 Apparent Power, 2 Power, 3 Currency\n";
        return 2;
    }
    if (const int code = options->readSource("copy"))
        return code;

    // The figures of a Totals rendering, as the window has them before Copy; the table itself
    // is not drawn (nobody sees it). One row: the figures do not depend on the picture's size.
    ImageTarget target(1200, 1);
    EditorRows editors;
    auto logger = std::make_unique<LoggerState>();
    auto file = std::make_unique<LoadedFile>();
    RenderContext ctx(target, editors, *logger, *file);
    RenderSetup setup = options->fileSetup();
    setup.view = ViewButton::Totals;
    setup.applyTo(ctx);
    target.resetScale();
    FileView::figures(ctx);
    if (ctx.noData) {
        QTextStream(stderr) << "orva copy: " << options->file << ": No valid data found in file\n";
        return 1;
    }
    CommandOutput::warn("copy", ctx.listingFailure);
    const QByteArray text = ClipboardText::utf8(*file, editors.DevName.text, ctx.unit, ctx.locale);
    if (const QString reason = CommandOutput::toStdout(text); !reason.isEmpty()) {
        QTextStream(stderr) << "orva copy: cannot write the text to standard output: " << reason << "\n";
        return 1;
    }
    return 0;
}

}
