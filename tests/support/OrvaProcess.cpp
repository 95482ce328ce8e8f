/*
 * Runs the orva binary from the build directory as a child process and collects how it ended and
 * what it printed. startOrva() builds the environment and returns the process without waiting for
 * it; runOrva() waits for its end and turns the result into an OrvaRun.
 */
#include "OrvaProcess.h"

#include <QProcess>
#include <QStandardPaths>
#include <memory>

std::unique_ptr<QProcess> startOrva(const QStringList& args, const OrvaSetup& setup)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    // The child does not share this process's QStandardPaths test mode, so it is handed the
    // resolved folders instead of the inherited XDG variables.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation));
    env.insert(QStringLiteral("XDG_DATA_HOME"), QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    for (const QString& name : setup.extraEnvironment.keys())
        env.insert(name, setup.extraEnvironment.value(name));

    auto orva = std::make_unique<QProcess>();
    orva->setProcessEnvironment(env);
    if (!setup.standardOutput.isEmpty())
        orva->setStandardOutputFile(setup.standardOutput);
    if (setup.beforeStart)
        orva->setChildProcessModifier(setup.beforeStart);
    orva->start(QStringLiteral(ORVA_BINARY_DIR "/src/orva"), args);
    return orva;
}

OrvaRun runOrva(const QStringList& args, const OrvaSetup& setup)
{
    const std::unique_ptr<QProcess> started = startOrva(args, setup);
    QProcess& orva = *started;
    OrvaRun run;
    if (!orva.waitForFinished(120000)) {
        // Waits again after the kill, so that the child is gone before its QProcess is destroyed;
        // exited stays false and code -1.
        orva.kill();
        orva.waitForFinished();
        run.err = "timed out";
        return run;
    }
    run.exited = orva.exitStatus() == QProcess::NormalExit;
    run.code = run.exited ? orva.exitCode() : -1;
    run.out = orva.readAllStandardOutput();
    run.err = orva.readAllStandardError();
    return run;
}
