#pragma once
#include <QObject>

class QSocketNotifier;

// Makes SIGTERM, SIGINT and SIGHUP end the program the way closing it does: every event loop
// is left (QCoreApplication::exit), so the window or the command returns and goes out of
// scope in order, its serial ports close and drop their lock files, and the settings are
// written. The handler only writes the signal's number into a socket pair; the main thread
// reads it through a socket notifier. A second signal while the shutdown runs ends the
// program at once; a signal ignored at start (nohup) stays ignored. One at a time, made after
// the application object.
class QuitOnSignal : public QObject {
public:
    explicit QuitOnSignal(QObject* parent = nullptr);
    ~QuitOnSignal() override;
    QuitOnSignal(const QuitOnSignal&) = delete;
    QuitOnSignal& operator=(const QuitOnSignal&) = delete;

    // The signal that ended the event loops; 0 while none came.
    int received() const { return signalNumber; }
    // What the program returns after `signal`: 128 + its number, as a shell tells it.
    static int exitCodeFor(int signal) { return 128 + signal; }

private:
    void readSignal();

    QSocketNotifier* notifier = nullptr;
    int signalNumber = 0;
};
