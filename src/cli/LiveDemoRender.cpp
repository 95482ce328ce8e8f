/*
 * Draws one frame of the live view from a simulated logger, without a window, and saves it as a
 * PNG. Arguments and the output path are checked first, so a bad call ends before the link runs.
 * One poll then fills the link's state, the view and its editors are drawn from it, and the link
 * is disconnected before the image is saved. The exit code is 2 for bad arguments and 1 when the
 * poll or the output fails.
 */
#include "LiveDemoRender.h"
#include "CommandOutput.h"

#include "ViewOptions.h"

#include "common/SafeFile.h"
#include "files/LoadedFile.h"
#include "link/Clock.h"
#include "link/LoggerLink.h"
#include "link/QueueDrain.h"
#include "link/hid/HidLibraryFactory.h"
#include "views/EditorOverlay.h"
#include "views/ImageTarget.h"
#include "views/LiveView.h"
#include "views/RenderFrame.h"

#include <QTextStream>
#include <memory>

namespace {

constexpr int kPollTimeoutMs = 10000;
// Takes the place of FILE, since ViewOptions::parse refuses arguments with neither FILE nor
// --history; liveSetup clears the name again.
const QString kPlaceholderFile = QStringLiteral("live-demo");

int badArguments(const QString& why)
{
    QTextStream(stderr) << "orva render --live-demo: " << why << "\n"
                        << "usage: orva render --live-demo [--unit N] [--cost X] [--width PX] [--height PX] --out IMAGE.png\n";
    return 2;
}

int failed(const QString& why)
{
    QTextStream(stderr) << "orva render --live-demo: " << why << "\n";
    return 1;
}

// Runs the link as the main timer would until one standard poll has been answered in full.
bool pollOnce(LoggerLink& link)
{
    link.ConnectHid();
    // A drained queue is not enough: the state must also show the logger as present.
    return QueueDrain::run(link, kPollTimeoutMs, 20) && link.state().UsbLoggerPresent;
}

}

int renderLiveDemo(const QStringList& args)
{
    QStringList rest = args;
    rest.removeAll(QStringLiteral("--live-demo"));
    // Put first, so a FILE the user gives is the second one and parse fails on it; the test below
    // rewords that message by its opening words, which must stay the same in both places.
    rest.prepend(kPlaceholderFile);
    QString error;
    const std::optional<ViewOptions> options =
        ViewOptions::parse(rest, {QStringLiteral("--out"), QStringLiteral("--width"), QStringLiteral("--height")}, true, &error);
    if (!options)
        return badArguments(error.startsWith(QLatin1String("more than one FILE")) ? QStringLiteral("takes no FILE") : error);
    const QString out = options->values.value(QStringLiteral("--out"));
    if (out.isEmpty())
        return badArguments(QStringLiteral("--out IMAGE.png is required"));
    const std::optional<int> width = options->wholeValue(QStringLiteral("--width"), 1400, 200, 16000);
    const std::optional<int> height = options->wholeValue(QStringLiteral("--height"), 1000, 200, 16000);
    if (!width || !height)
        return badArguments(QStringLiteral("--width and --height must be whole numbers of pixels from 200 to 16000"));
    if (const QString reason = SafeFile::refusal(out); !reason.isEmpty())
        return failed(QStringLiteral("cannot write %1: %2").arg(out, reason));

    // The link works with the clock, the library and the options without owning them, so all three
    // are declared before it and outlive it.
    SystemClock clock;
    const std::unique_ptr<HidLibrary> hid = makeHidLibrary(true);
    LoggerLink link(clock, hid.get(), nullptr);
    link.liveViewShown = [] { return true; };
    link.unitOption = [&] { return options->settings.unit; };
    if (!pollOnce(link))
        return failed(QStringLiteral("the simulated logger did not answer a complete poll within %1 s").arg(kPollTimeoutMs / 1000));

    ImageTarget picture(*width, *height);
    EditorRows editors;
    const auto file = std::make_unique<LoadedFile>();
    RenderContext ctx(picture, editors, link.state(), *file);
    // The live view of no file: the picture keeps the size asked for.
    RenderSetup setup = options->liveSetup(picture.twipsPerPixelY());
    setup.link = &link;
    setup.clock = &clock;
    setup.applyTo(ctx);

    picture.resetScale();
    RenderFrame::prepare(ctx);
    LiveView::draw(ctx);
    EditorOverlay::draw(picture, editors);
    link.DisconnectHid();

    if (const QString reason = CommandOutput::savePng(picture.image(), out); !reason.isEmpty())
        return failed(QStringLiteral("cannot write %1: %2").arg(out, reason));
    return 0;
}
