/*
 * Builds a logger model, generated or loaded from an image file, hands it to a PtyLogger and runs
 * that with a stop flag set by signals. The device path goes to stdout before the run, the
 * counters to stderr after it. The exit status is 2 for bad arguments, 1 when the image or the
 * terminal fails, otherwise 0.
 */
#include "PtyLogger.h"
#include "SimOptions.h"

#include <QCoreApplication>
#include <QTextStream>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <sys/prctl.h>

namespace {
std::atomic<bool> stopRequested{false};

void requestStop(int)
{
    stopRequested = true;
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    // Checked before parse, which would reject --help as an unknown option.
    if (args.contains(QLatin1String("--help"))) {
        QTextStream(stdout) << SimOptions::usage();
        return 0;
    }
    QString error;
    const std::optional<SimOptions> options = SimOptions::parse(args, &error);
    if (!options) {
        QTextStream(stderr) << "orva-logger-sim: " << error << "\n" << SimOptions::usage();
        return 2;
    }

    LoggerModel model = LoggerModel::generate({options->seed, options->ports, options->hours});
    if (!options->imageFile.isEmpty()) {
        std::optional<LoggerModel> loaded = LoggerModel::fromDownloadFile(options->imageFile, &error);
        if (!loaded) {
            QTextStream(stderr) << "orva-logger-sim: cannot read " << options->imageFile << ": " << error << "\n";
            return 1;
        }
        model = std::move(*loaded);
    }

    PtyLogger logger(std::move(model), *options);
    if (!logger.open(&error)) {
        QTextStream(stderr) << "orva-logger-sim: cannot open a pseudo-terminal: " << error << "\n";
        return 1;
    }
    // Installed before the path is printed, so a caller that signals as soon as it has read the
    // path reaches requestStop.
    std::signal(SIGTERM, requestStop);
    std::signal(SIGINT, requestStop);
    std::signal(SIGHUP, requestStop);
    prctl(PR_SET_PDEATHSIG, SIGTERM); // a test that dies takes its logger with it

    std::printf("%s\n", logger.slavePath().toLocal8Bit().constData());
    // On a pipe stdout is fully buffered; without the flush a reader could wait for the path while
    // the logger is already running.
    std::fflush(stdout);
    logger.run(stopRequested);

    const PtyLogger::Stats& s = logger.stats();
    std::fprintf(stderr,
                 "requests %d answers %d dropped %d corrupted %d announcements %d duplicated %d false-starts %d "
                 "unasked %d unheard %d late %d restarts %d\n",
                 s.requests, s.answers, s.dropped, s.corrupted, s.announcements, s.duplicated, s.falseStarts,
                 s.unasked, s.unheard, s.late, s.restarts);
    return 0;
}
