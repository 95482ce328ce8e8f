/*
 * Puts the figures of a file or of a period of the history on standard output as text. Both
 * commands take one path: parse the options, read the source, compute the figures of a Totals
 * rendering, then let the function they passed in make the text. Bad arguments give 2, missing
 * data or a failed write gives 1, and a code from readSource() is passed on as it is.
 */
#include "Commands.h"
#include "CommandOutput.h"
#include "ViewOptions.h"

#include "files/LoadedFile.h"
#include "link/LoggerState.h"
#include "views/ClipboardText.h"
#include "views/EditorRows.h"
#include "views/FileView.h"
#include "views/ImageTarget.h"
#include "views/RangeFigures.h"
#include "views/RenderContext.h"
#include "views/RenderSetup.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <memory>
#include <optional>

namespace {

using TextOfFigures = QByteArray (*)(const LoadedFile& file, const QString& deviceName, const RenderContext& ctx);

// The text commands: the figures of a Totals rendering of FILE or of the history's period, as
// the window has them before Copy, then the text made of them on standard output.
int printFigureText(const QStringList& args, const char* command, const char* usage, TextOfFigures textOf)
{
    // Without --unit, --cost and --tariff the stored settings hold, as in the window.
    QString error;
    std::optional<ViewOptions> options = ViewOptions::parse(args, {}, false, &error);
    if (!options) {
        QTextStream(stderr) << "orva " << command << ": " << error << "\n" << usage;
        return 2;
    }
    if (const int code = options->readSource(command))
        return code;

    // The table itself is not drawn (nobody sees it). One row: the figures do not depend on
    // the picture's size.
    ImageTarget target(1200, 1);
    // The context works on these objects: figures() fills them through ctx, and textOf() reads the
    // file and the device name from them afterwards. They must therefore outlive ctx, and the text
    // can't be made before figures() has run.
    EditorRows editors;
    auto logger = std::make_unique<LoggerState>();
    auto file = std::make_unique<LoadedFile>();
    RenderContext ctx(target, editors, *logger, *file);
    RenderSetup setup = options->fileSetup();
    // Set after fileSetup() and before applyTo(), so that Totals holds whatever view the setup
    // came with.
    setup.view = ViewButton::Totals;
    setup.applyTo(ctx);
    target.resetScale();
    FileView::figures(ctx);
    // Tested before any text is made, so a source without data leaves standard output empty and
    // gives 1.
    if (ctx.noData) {
        QTextStream(stderr) << "orva " << command << ": " << options->file << ": No valid data found in file\n";
        return 1;
    }
    // Only a warning: the text still follows and the exit code can still be 0.
    CommandOutput::warn(command, ctx.listingFailure);
    const QByteArray text = textOf(*file, editors.DevName.text, ctx);
    if (const QString reason = CommandOutput::toStdout(text); !reason.isEmpty()) {
        QTextStream(stderr) << "orva " << command << ": cannot write the text to standard output: " << reason << "\n";
        return 1;
    }
    return 0;
}

}

namespace Commands {

int copy(const QStringList& args)
{
    return printFigureText(args, "copy",
                           "usage: orva copy FILE [--from DATE --to DATE] [--unit N] [--cost X] [--tariff T.json]\n"
                           "       orva copy --history [--logger NAME|SERIAL] --from DATE --to DATE [--unit N] [--cost X] [--tariff T.json]\n"
                           "  DATE: YYYY-MM-DD or YYYY-MM-DDTHH (local time)\n"
                           "  N: 0 Current, 1 Apparent Power, 2 Power, 3 Currency\n",
                           [](const LoadedFile& file, const QString& deviceName, const RenderContext& ctx) {
                               // The lambda captures nothing, as it must to convert to the plain
                               // function pointer TextOfFigures. Unit and locale therefore come
                               // from ctx.
                               return ClipboardText::utf8(file, deviceName, ctx.unit, ctx.locale);
                           });
}

int figures(const QStringList& args)
{
    return printFigureText(args, "figures",
                           "usage: orva figures FILE [--from DATE --to DATE] [--unit N] [--cost X] [--tariff T.json]\n"
                           "       orva figures --history [--logger NAME|SERIAL] --from DATE --to DATE [--unit N] [--cost X] [--tariff T.json]\n"
                           "  DATE: YYYY-MM-DD or YYYY-MM-DDTHH (local time)\n"
                           "  N: 0 Current, 1 Apparent Power, 2 Power, 3 Currency\n",
                           [](const LoadedFile& file, const QString&, const RenderContext& ctx) {
                               // The device name goes unused here; the parameter is there only to
                               // fit TextOfFigures.
                               return RangeFigures::text(file, ctx.unit, ctx.locale);
                           });
}

}
