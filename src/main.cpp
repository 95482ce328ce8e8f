#include "app/WindowCommand.h"
#include "cli/Commands.h"
#include "cli/Usage.h"
#include "common/FileName.h"
#include "common/QuitOnSignal.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTextStream>
#include <csignal>
#include <memory>

namespace {

void setIdentity()
{
    QCoreApplication::setOrganizationName(QStringLiteral("ORVA"));
    QCoreApplication::setApplicationName(QStringLiteral("ORVA"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORVA_VERSION_TEXT));
}

// Subcommands that draw need fonts and a paint system but no screen.
int runDrawing(int argc, char** argv, int (*command)(const QStringList&), const QStringList& args)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setIdentity();
    return command(args);
}

int runHeadless(int argc, char** argv, int (*command)(const QStringList&), const QStringList& args)
{
    QCoreApplication app(argc, argv);
    setIdentity();
    return command(args);
}

// A command that holds serial ports while its event loop runs: stopped by a signal, it still
// closes them and leaves no lock files behind.
int runHoldingPorts(int argc, char** argv, int (*command)(const QStringList&), const QStringList& args)
{
    QCoreApplication app(argc, argv);
    setIdentity();
    const QuitOnSignal quit;
    const int code = command(args);
    return quit.received() ? QuitOnSignal::exitCodeFor(quit.received()) : code;
}

}

int main(int argc, char** argv)
{
    // A file size limit (ulimit -f) would otherwise kill the program in the middle of a write,
    // silently and with its temporary file left; ignored, the write fails with "File too
    // large", which every writer reports and cleans up after.
    std::signal(SIGXFSZ, SIG_IGN);

    QStringList all;
    for (int i = 1; i < argc; ++i)
        all << FileName::decode(argv[i]); // any file name, also one that is not UTF-8

    if (all.isEmpty() || (all.size() == 1 && all[0] == QLatin1String("--demo"))) {
        QApplication app(argc, argv);
        setIdentity();
        const QuitOnSignal quit;
        return WindowCommand::run(!all.isEmpty());
    }
    const QString name = all.takeFirst();
    if (name == QLatin1String("--help") || name == QLatin1String("-h")) {
        QTextStream(stdout) << Usage::text();
        return 0;
    }
    if (name == QLatin1String("--version")) {
        QTextStream(stdout) << "orva " << ORVA_VERSION_TEXT << "\n";
        return 0;
    }
    if (name == QLatin1String("copy"))
        return runHeadless(argc, argv, Commands::copy, all);
    if (name == QLatin1String("figures"))
        return runHeadless(argc, argv, Commands::figures, all);
    if (name == QLatin1String("render"))
        return runDrawing(argc, argv, Commands::render, all);
    if (name == QLatin1String("print"))
        return runDrawing(argc, argv, Commands::print, all);
    if (name == QLatin1String("download"))
        return runHoldingPorts(argc, argv, Commands::download, all);
    if (name == QLatin1String("ports"))
        return runHoldingPorts(argc, argv, Commands::ports, all);
    if (name == QLatin1String("history"))
        return runHeadless(argc, argv, Commands::history, all);
    QTextStream(stderr) << "orva: unknown command '" << name << "'\n\n" << Usage::text();
    return 2;
}
