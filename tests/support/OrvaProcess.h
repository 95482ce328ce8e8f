#pragma once
#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QProcess;

// The real orva program run as a child, the way a shell runs it: its own main, its own
// application object (or none) and signal handling, no display. A test main's application
// object cannot hide what the program does without one. The child shares the test's settings
// store and caches (the paths the test's QStandardPaths gives).
struct OrvaRun {
    bool exited = false; // ended by itself with a code, not by a signal
    int code = -1;       // -1 when killed by a signal
    QByteArray out;
    QByteArray err;
};

struct OrvaSetup {
    // Standard output into this file instead of a pipe.
    QString standardOutput;
    // Run in the child before the program starts, e.g. to set a resource limit.
    std::function<void()> beforeStart;
    // Added to the child's environment.
    QProcessEnvironment extraEnvironment;
};

OrvaRun runOrva(const QStringList& args, const OrvaSetup& setup = {});
// The same program started and left running (standard output and error in pipes).
std::unique_ptr<QProcess> startOrva(const QStringList& args, const OrvaSetup& setup = {});
