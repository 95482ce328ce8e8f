#pragma once
#include "link/Clock.h"
#include "views/EditorRows.h"
#include "views/ViewSettings.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QString>
#include <QTimer>
#include <memory>

class HidLibrary;
class LoggerLink;
class QtSerialPorts;

// `orva download`: the window's link, queue and download file writer without the window.
// It runs the standard poll, leaves the live table's values as the live view would (names
// from the memory image, the default voltage and power factor, serial numbers and totals
// from the information answers), then downloads and writes the file. Progress goes to
// stderr, the written path to stdout.
class HeadlessDownload {
public:
    enum class Transport { Serial, Usb, Demo };
    struct Options {
        Transport transport = Transport::Serial;
        QString device; // serial: the port's device path
        bool full = false;
        QString outPath;
        // Tests: a USB logger of their own instead of the system's (Usb, Demo; not owned),
        // the no-progress time (0: ORVA_NO_ANSWER_MS, else 10 s) and the tick's interval
        // (0: the window's 200 ms).
        HidLibrary* hid = nullptr;
        int noAnswerMs = 0;
        int tickMs = 0;
    };

    explicit HeadlessDownload(Options options);
    ~HeadlessDownload();

    // The exit code: 0 written, 1 failed.
    int run();
    // Ends the running job as failed, saying why (a caller's deadline); nothing once it has
    // ended.
    void abandon(const QString& why);
    // The link the job drives, once it has started (tests make it misbehave); null before.
    LoggerLink* linkInUse() const { return link.get(); }

private:
    enum class Phase { Poll, Download, Done };

    bool start();
    void tick();
    void queueDrained();
    void fillLiveTable();
    void beginDownload();
    void finishDownload();
    void watchForAnswers();
    void showProgress(bool last);
    void fail(const QString& what);
    void end(int code);
    QString portLabel() const;

    Options options;
    SystemClock clock;
    std::unique_ptr<QtSerialPorts> serial;
    std::unique_ptr<HidLibrary> ownHid;
    HidLibrary* hid = nullptr; // USB and the demo: ownHid, or the one given
    std::unique_ptr<LoggerLink> link;
    EditorRows rows;
    ViewSettings settings;
    QTimer timer;
    QTimer tickAtOnce; // a tick now, when the link has news over USB
    QEventLoop loop;
    Phase phase = Phase::Poll;
    int exitCode = 1;

    const int noProgressMs;
    QElapsedTimer sinceStart;
    QElapsedTimer sinceAnswer; // since the last answered question, or since the logger was there
    int answersSeen = 0;
    int totalBlocks = 0;
    QElapsedTimer downloading;
    QElapsedTimer sinceProgress;
    int lastReported = -1;
};
