#include "Commands.h"
#include "CommandOutput.h"
#include "LiveDemoRender.h"
#include "ViewOptions.h"

#include "files/LoadedFile.h"
#include "link/LoggerState.h"
#include "views/EditorOverlay.h"
#include "views/EditorRows.h"
#include "views/FileView.h"
#include "views/ImageTarget.h"
#include "views/RenderFrame.h"
#include "common/SafeFile.h"

#include <QFile>
#include <QTextStream>
#include <cmath>

namespace {

int badArguments(const QString& why)
{
    QTextStream(stderr) << "orva render: " << why << "\n"
                        << "usage: orva render FILE [--from DATE --to DATE] [--view totals|detail|daily|hourly|weekdays|figures] [--unit N] "
                           "[--cost X] [--tariff T.json] [--width PX] [--height PX] --out IMAGE.png\n"
                        << "       orva render --history [--logger NAME|SERIAL] --from DATE --to DATE ...\n"
                           "  DATE: YYYY-MM-DD or YYYY-MM-DDTHH (local time)\n";
    return 2;
}

int failed(const QString& why)
{
    QTextStream(stderr) << "orva render: " << why << "\n";
    return 1;
}

}

namespace Commands {

int render(const QStringList& args)
{
    if (args.contains(QStringLiteral("--live-demo")))
        return renderLiveDemo(args);

    QString error;
    std::optional<ViewOptions> options =
        ViewOptions::parse(args, {QStringLiteral("--out"), QStringLiteral("--width"), QStringLiteral("--height")}, true, &error);
    if (!options)
        return badArguments(error);
    const QString out = options->values.value(QStringLiteral("--out"));
    if (out.isEmpty())
        return badArguments(QStringLiteral("--out IMAGE.png is required"));
    const std::optional<int> width = options->wholeValue(QStringLiteral("--width"), 1400, 200, 16000);
    const std::optional<int> height = options->wholeValue(QStringLiteral("--height"), 900, 200, 16000);
    if (!width || !height)
        return badArguments(QStringLiteral("--width and --height must be whole numbers of pixels from 200 to 16000"));

    if (const int code = options->readSource("render"))
        return code;
    if (const QString reason = SafeFile::refusal(out); !reason.isEmpty())
        return failed(QStringLiteral("cannot write %1: %2").arg(out, reason));

    LoadedFile file;
    EditorRows editors;
    LoggerState logger;
    // One row until the view sizes it: its store is then made once, as tall as the view can
    // ask for, and each row is made white once, as the picture grows into it.
    ImageTarget picture(*width, 1);
    RenderContext ctx(picture, editors, logger, file);
    RenderSetup setup = options->setup(picture.twipsPerPixelY());
    setup.minimumHeight = *height * picture.twipsPerPixelY();
    setup.resizePicture = [&](double twips) {
        picture.setSize(*width, int(std::lround(twips / picture.twipsPerPixelY())));
    };
    setup.applyTo(ctx);

    // As the window does it: twips from the top left, the chosen font, and a picture at
    // least as tall as the window until the view sizes it.
    picture.resetScale();
    RenderFrame::prepare(ctx);
    // The picture grows as the view sizes it: rows kept ready spare a new store and a copy at
    // each step.
    picture.reserveHeight(int(std::lround(FileView::tallestPicture(ctx) / picture.twipsPerPixelY())));
    RenderFrame::startPicture(ctx);
    FileView::render(ctx);
    // No widgets here: the editors the view placed are drawn into the picture instead.
    picture.resetScale();
    EditorOverlay::draw(picture, editors);

    CommandOutput::warn("render", ctx.listingFailure);
    // A failed command leaves what was there: the picture of the no-data message is not kept.
    if (ctx.noData)
        return failed(QStringLiteral("%1: No valid data found in file").arg(options->file));
    if (const QString reason = CommandOutput::savePng(picture.image(), out); !reason.isEmpty())
        return failed(QStringLiteral("cannot write %1: %2").arg(out, reason));
    return 0;
}

}
