#include "HeadlessDownload.h"
#include "CommandOutput.h"

#include "common/FileName.h"

#include "link/LoggerLink.h"
#include "link/QtSerialPorts.h"
#include "link/hid/HidLibraryFactory.h"
#include "views/DownloadCompletion.h"
#include "views/LivePortTable.h"
#include "ViewOptions.h"

#include <QTextStream>
#include <unistd.h>

namespace {
constexpr int kTickMs = 200; // the window's Timer1
constexpr int kProgressEveryMs = 1000;

// How long the command waits for progress (an answered question) before it gives up:
// ORVA_NO_ANSWER_MS for tests, else the window's 10 seconds.
int noAnswerMs(int given)
{
    if (given > 0)
        return given;
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("ORVA_NO_ANSWER_MS", &ok);
    return ok && ms > 0 ? ms : int(LoggerLink::kNoProgressSeconds * 1000);
}

QString secondsText(int ms)
{
    return QString::number(ms / 1000.0, 'g', 3) + (ms == 1000 ? QStringLiteral(" second") : QStringLiteral(" seconds"));
}
}

HeadlessDownload::HeadlessDownload(Options o)
    : options(std::move(o)), settings(ViewOptions::storedSettings()), noProgressMs(noAnswerMs(options.noAnswerMs))
{
    timer.setInterval(options.tickMs > 0 ? options.tickMs : kTickMs);
    QObject::connect(&timer, &QTimer::timeout, [this] { tick(); });
    tickAtOnce.setSingleShot(true);
    tickAtOnce.setInterval(0);
    QObject::connect(&tickAtOnce, &QTimer::timeout, [this] { tick(); });
}

HeadlessDownload::~HeadlessDownload()
{
    if (link)
        link->DisconnectHid();
}

QString HeadlessDownload::portLabel() const
{
    switch (options.transport) {
    case Transport::Serial:
        return QStringLiteral("serial port ") + options.device;
    case Transport::Usb:
        return QStringLiteral("USB");
    case Transport::Demo:
        break;
    }
    return QStringLiteral("the simulated USB logger");
}

int HeadlessDownload::run()
{
    if (!start())
        return exitCode;
    timer.start();
    sinceStart.start();
    sinceAnswer.start();
    loop.exec();
    return exitCode;
}

void HeadlessDownload::abandon(const QString& why)
{
    if (phase != Phase::Done)
        fail(why);
}

bool HeadlessDownload::start()
{
    if (options.transport == Transport::Serial) {
        serial = std::make_unique<QtSerialPorts>(QStringList{options.device});
        serial->scan(0);
        if (!serial->isOpen(1)) {
            fail(QStringLiteral("cannot open ") + portLabel() + QStringLiteral(": ") + serial->openError(1));
            return false;
        }
    } else {
        ownHid = options.hid ? nullptr : makeHidLibrary(options.transport == Transport::Demo);
        hid = options.hid ? options.hid : ownHid.get();
    }
    link = std::make_unique<LoggerLink>(clock, hid, serial.get());
    link->queueDrained = [this] { queueDrained(); };
    // The set-clock question carries the stored display unit, as the window's does.
    link->unitOption = [this] { return settings.unit; };
    link->downloadFailed = [this](const QString& text) { fail(portLabel() + QStringLiteral(": ") + text); };
    // A USB logger just found is polled now, not at the next tick: over USB each question
    // follows the last answer at once anyway.
    link->renderWanted = [this] {
        if (link->state().UsbLoggerPresent)
            tickAtOnce.start();
    };
    if (serial) {
        // The port was named: the logger is taken to be there, so questions go out on it at
        // once instead of waiting for it to announce itself.
        link->state().SerialLoggerSeen = true;
        link->SerialPortIndex = 1;
        link->AddStandardQuestions();
        link->AskNextQuestion();
    } else {
        link->ConnectHid(); // plugging in queues the standard poll
    }
    return true;
}

void HeadlessDownload::tick()
{
    if (phase == Phase::Done)
        return;
    link->clearIdleSerialBuffer();
    if (link->questionDue())
        link->AskNextQuestion();
    watchForAnswers();
    if (phase == Phase::Download)
        showProgress(false);
}

// Only answered questions count: a logger that keeps announcing itself while it no longer
// hears the questions makes no progress. The time runs whatever the link does meanwhile
// (a question out, held back, or none queued at all): the job ends either way.
void HeadlessDownload::watchForAnswers()
{
    if (phase == Phase::Done)
        return;
    // A logger that cannot be opened will not answer: say why now, not after the wait.
    if (hid && !link->state().UsbOpenFailure.isEmpty()) {
        fail(link->state().UsbOpenFailure);
        return;
    }
    if (hid && !link->state().UsbLoggerPresent) {
        // A logger that was plugged in keeps its IDs: it has gone, not failed to turn up.
        // (Unplugged during the download, the link has told it already, with the blocks.)
        if (link->UsbVendorId != 0)
            fail(QStringLiteral("the USB logger was unplugged before the download began"));
        else if (sinceStart.elapsed() > noProgressMs)
            fail(QStringLiteral("no USB logger found within ") + secondsText(noProgressMs) +
                 QStringLiteral(" (orva ports lists what is attached; orva download --demo tries the demo logger)"));
        sinceAnswer.restart(); // the logger's time to answer begins once it is there
        return;
    }
    if (link->answersTaken() != answersSeen) {
        answersSeen = link->answersTaken();
        sinceAnswer.restart();
    }
    if (sinceAnswer.elapsed() > noProgressMs)
        fail(QStringLiteral("no answer from the logger on ") + portLabel() + QStringLiteral(" for ") + secondsText(noProgressMs));
}

void HeadlessDownload::queueDrained()
{
    if (phase == Phase::Poll)
        beginDownload();
    else if (phase == Phase::Download)
        finishDownload();
}

// The live table as the window's live view leaves it when the poll has drained: its rows
// (30 over USB, 10 over RS-232) take the serial numbers, totals and names, and the stored
// defaults fill their voltage and power-factor boxes.
void HeadlessDownload::fillLiveTable()
{
    LoggerState& state = link->state();
    const bool usb = state.UsbLoggerPresent;
    for (int row = 0; row < LivePortTable::rowCount(usb); ++row)
        LivePortTable::fillRow(state, rows, row, usb, settings, QLocale());
}

void HeadlessDownload::beginDownload()
{
    fillLiveTable();
    totalBlocks = link->startDownload(options.outPath, options.full);
    phase = Phase::Download;
    downloading.start();
    sinceProgress.start();
    QTextStream(stderr) << "orva download: logger " << link->state().IntValue(0) << " on " << portLabel() << ", "
                        << totalBlocks << " blocks\n";
}

void HeadlessDownload::finishDownload()
{
    showProgress(true);
    const std::optional<DownloadFileWriter::Result> result = DownloadCompletion::finish(*link, rows, settings);
    if (!result)
        return;
    if (!result->ok) {
        fail(result->message);
        return;
    }
    if (!result->warning.isEmpty())
        QTextStream(stderr) << "orva download: warning: " << result->warning << "\n";
    if (const QString reason = CommandOutput::toStdout(FileName::encode(options.outPath) + '\n');
        !reason.isEmpty()) {
        fail(QStringLiteral("cannot write to standard output: ") + reason);
        return;
    }
    end(0);
}

void HeadlessDownload::showProgress(bool last)
{
    const int done = link->downloadWatch().blocksAnswered();
    if (done == lastReported || (!last && sinceProgress.elapsed() < kProgressEveryMs && isatty(2) == 0))
        return;
    lastReported = done;
    sinceProgress.restart();
    const double seconds = std::max<qint64>(downloading.elapsed(), 1) / 1000.0;
    const double rate = done / seconds;
    const double left = rate > 0 ? (totalBlocks - done) / rate : 0;
    QTextStream err(stderr);
    err << (isatty(2) ? "\r" : "") << "blocks " << done << " of " << totalBlocks << ", "
        << QString::number(rate, 'f', 1) << " blocks/s, " << QString::number(left, 'f', 1) << " s left";
    if (last || !isatty(2))
        err << "\n";
}

void HeadlessDownload::fail(const QString& what)
{
    QTextStream(stderr) << "orva download: " << what << "\n";
    end(1);
}

void HeadlessDownload::end(int code)
{
    if (phase == Phase::Done)
        return;
    phase = Phase::Done;
    exitCode = code;
    timer.stop();
    loop.quit();
}
