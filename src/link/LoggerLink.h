#pragma once
#include "AnswerTiming.h"
#include "Clock.h"
#include "DownloadWatch.h"
#include "LoggerState.h"
#include "QuestionQueue.h"
#include "SerialAnswer.h"
#include "SerialFramer.h"
#include "SerialPorts.h"
#include "UsbReportLedger.h"
#include "hid/HidLibrary.h"
#include "common/DisplayUnit.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTimer>
#include <array>
#include <functional>

// The question-and-answer link with the logger over USB HID or RS-232: owns the question
// queue and the logger state, sends the head question on the transport that has a logger and
// stores each answer by its address. Everything runs on the window's thread.
//
// The owner (window or command line) wires the callbacks:
//  - queueDrained(): an answer removed the last question, after its data was stored. The owner
//    then writes the download file when DownloadPath is set (see views/DownloadCompletion.h),
//    and refreshes the live view when it is shown.
//  - renderWanted(): the view should be rendered again (RedrawPending).
//  - showMessage(text): an information box with an OK button ("Reset complete").
//  - downloadFailed(text): a pending download was abandoned because the queue was emptied
//    without its answers; DownloadPath is already empty. The text says why: no logger to
//    ask (kDownloadFailed), a USB logger that cannot be opened ("Download failed: " and
//    LoggerState::UsbOpenFailure), no progress for too long (kStoppedAnswering), a reset
//    (kEndedByReset), a USB logger unplugged (unpluggedText), or a logger that restarted
//    while its blocks were fetched (kLoggerRestarted).
//  - liveViewShown(): whether the navigation list's "Connect" item is selected.
//  - unitOption(): the selected display unit (set-clock report).
class LoggerLink {
public:
    // Vendor and product ID pairs recognised as a logger.
    static bool isLoggerDevice(uint32_t vendorId, uint32_t productId);
    static const QString kDownloadFailed;
    static const QString kStoppedAnswering;
    static const QString kEndedByReset;
    static const QString kLoggerRestarted;
    // "Download failed: the USB logger was unplugged during the download (287 of 632 blocks)".
    static QString unpluggedText(int blocksAnswered, int blocks);
    // A download that makes no progress for this long is ended.
    static constexpr float kNoProgressSeconds = 10;

    // hid and serial may be null (no such transport). The link takes the serial ports'
    // received callback; neither object is owned.
    LoggerLink(Clock& clock, HidLibrary* hid, SerialPorts* serial);
    ~LoggerLink();
    LoggerLink(const LoggerLink&) = delete;
    LoggerLink& operator=(const LoggerLink&) = delete;

    // Queue the standard poll: information 0, 1 (2, 3 over USB), set clock, header blocks
    // 0..7 (0..2 once an RS-232 logger has answered). Sets LastPollTime.
    void AddStandardQuestions();
    // Send the head question (it stays at the head). With no logger on either transport the
    // queue is emptied, abandoning a pending download.
    void AskNextQuestion();
    // Whether the main timer should (re)send the head now: the head has not been sent yet, or
    // more than the answer wait has passed since it was last sent and since the last
    // progress. Over USB, while reports of earlier sendings (or a copy of a report) may still
    // come, the head is due once the link has settled: every report on its way has come.
    bool questionDue() const;
    // The wait before the head is asked again, seconds: 1 s, more after late answers.
    double answerWait() const { return timing.wait(); }
    // Questions are queued and none has been answered and removed for more than `seconds`
    // (counted from when the queue's work began).
    bool stalled(float seconds) const;
    // How many questions have been answered (and removed) since the link was made.
    int answersTaken() const { return answered; }
    // Ends a pending download that has been stalled for kNoProgressSeconds: the queue is
    // emptied and downloadFailed(kStoppedAnswering) told. True when it ended one.
    bool endStalledDownload();
    // An RS-232 logger is gone once this many questions have gone out to it, each given its
    // answer wait, without a frame from it since: a poll's first asking and each asking again
    // count, and so do a download's (whose own rule ends it).
    static constexpr int kUnheardAsksWhenGone = 3;
    // Main timer: forgets an RS-232 logger that is gone, outside a download: it is no longer
    // seen (the live view gives way to the connect page, the daily log stops), its questions
    // go and every port is scanned for it again. Its next frame makes it seen again. True
    // when it forgot one.
    bool forgetGoneSerialLogger();

    // One complete serial answer frame (13 or 71 bytes); anything else is dropped.
    void ProcessPacket(const QByteArray& frame);
    // The receive event of serial instance `instance` (wired to SerialPorts::received).
    void OnSerialReceived(int instance, const QByteArray& bytes);
    // Main timer step 1: empties the serial buffer after more than 1 s without receiving.
    void clearIdleSerialBuffer();
    // The port scan; the logger's port stays open while questions are queued for it.
    void scanSerialPorts();
    // How opening each port went at the last scan (none without RS-232 or before a scan).
    std::vector<SerialOpenResult> serialPortsTried() const;

    // USB library notifications.
    void OnPlugged(HidHandle handle);
    void OnUnplugged(HidHandle handle);
    void OnChanged();
    void OnRead(HidHandle handle);
    // Connect the USB library, delivering its notifications to the handlers above.
    void ConnectHid();
    void DisconnectHid();

    // The Download command: DownloadPath = path and the memory blocks queued (blocks 8..1023
    // with shiftDownload, else up to the block after the memory position), between two
    // information questions whose answers must show the same recording, or the download
    // fails with kLoggerRestarted and writes nothing. Returns the number of block questions
    // queued. Requests a render.
    int startDownload(const QString& path, bool shiftDownload);
    // The last download's blocks, and how many of them have been answered.
    const DownloadWatch& downloadWatch() const { return watch; }
    // The Reset command: queues "253003".
    void reset();
    // Writes name block b (0..7) to a USB logger: the four 10-character slots of the block.
    // Only while no question is queued (a name write among them would take a question's
    // place); false when nothing was written. A report that comes before the next question
    // is sent is taken as the write's answer, not the question's.
    bool SendNameBlock(int block, const std::array<QString, 4>& slotTexts);

    LoggerState& state() { return loggerState; }
    const LoggerState& state() const { return loggerState; }
    QuestionQueue& queue() { return questions; }
    const QuestionQueue& queue() const { return questions; }
    const SerialFramer& serialFramer() const { return framer; }

    // Empties the queue without answers; questions dropped so abandon a pending download,
    // which downloadFailed(why) is told.
    void emptyQueue(const QString& why = kDownloadFailed);
    // Ends a pending download without writing it (the user cancelled): the queue is emptied,
    // nothing is told. False when no download was pending.
    bool cancelDownload();
    bool downloadPending() const { return !DownloadPath.isEmpty(); }

    std::function<void()> queueDrained = [] {};
    std::function<void()> renderWanted = [] {};
    std::function<void(const QString&)> showMessage = [](const QString&) {};
    std::function<void(const QString&)> downloadFailed = [](const QString&) {};
    std::function<bool()> liveViewShown = [] { return false; };
    std::function<DisplayUnit()> unitOption = [] { return DisplayUnit::Power; };

    QString DownloadPath;    // the download file being fetched; empty when none
    uint32_t UsbVendorId = 0;
    uint32_t UsbProductId = 0;
    int SerialPortIndex = 0; // instance on which a frame last started

    // Times of day, seconds since midnight.
    float LastSerialRxTime = 0; // last serial receive event
    float LastHidReadTime = 0;  // last USB report handled
    float LastPollTime = 0;     // last standard poll or 5-second poll step
    float LastProgressTime = 0; // the head last answered and removed, or the queue's work began
    float LastSendTime = 0;     // last question sent

private:
    void removeHeadAfterAnswer();
    void followDownload();
    void recordAnswerTime();
    void armSettleTimer();
    void onSettleTimer();
    void takeUsbAnswer();
    void storeUsbPayload(int address, const uint8_t* payload);
    void processSerialAnswer(const SerialAnswer& answer);
    // True when the answer was an information block.
    bool storeSerialAnswer(const SerialAnswer& answer);
    static bool isMemoryBlockAnswer(const SerialAnswer& answer);
    bool headIs(int high, int low) const;
    bool sendUsb(int high, int low);
    bool usbOpened();
    void sendSerial(int high, int low);
    float now() const { return clock.timeOfDay(); }

    Clock& clock;
    HidLibrary* hid;
    SerialPorts* serial;
    LoggerState loggerState;
    QuestionQueue questions;
    DownloadWatch watch; // the last download's way through the queue
    SerialFramer framer;
    HidBuffer QuestionPacket{};
    HidBuffer HidReport{};
    bool headSent = false;
    bool idle = true;           // no question is in hand: the next send begins new work
    int serialAsksUnheard = 0;  // questions sent on the serial line since a frame last came
    int headSends = 0;          // how often the head has been sent
    int answered = 0;           // questions answered and removed so far
    QDateTime firstSentAt;      // the head's first and last sending
    QDateTime lastSentAt;
    AnswerTiming timing;
    UsbReportLedger reports; // over USB: the reports owed, and which one answers the head
    // Sends the held head once the link has settled (the owner's tick is too coarse for it).
    QTimer settleTimer;
    // How opening the serial ports went at the last scan that requested a render.
    std::vector<SerialOpenResult> lastScanTold;
};
