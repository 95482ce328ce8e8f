#include "LoggerLink.h"

#include "Packets.h"
#include "common/Cp1252.h"

#include <QAbstractEventDispatcher>
#include <algorithm>
#include <cmath>

const QString LoggerLink::kDownloadFailed = QStringLiteral("Download failed: the logger did not answer");
const QString LoggerLink::kStoppedAnswering = QStringLiteral("Download failed: the logger stopped answering");
const QString LoggerLink::kEndedByReset = QStringLiteral("Download ended by the reset of the logger: nothing was saved");
const QString LoggerLink::kLoggerRestarted = QStringLiteral("Download failed: the logger restarted during the download");

QString LoggerLink::unpluggedText(int blocksAnswered, int blocks)
{
    return QStringLiteral("Download failed: the USB logger was unplugged during the download (%1 of %2 blocks)")
        .arg(blocksAnswered)
        .arg(blocks);
}

namespace {
using namespace LoggerProtocol;

double secondsBetween(const QDateTime& from, const QDateTime& to)
{
    return from.msecsTo(to) / 1000.0;
}
}

bool LoggerLink::isLoggerDevice(uint32_t vendorId, uint32_t productId)
{
    return isLoggerUsbId(vendorId, productId);
}

LoggerLink::LoggerLink(Clock& c, HidLibrary* h, SerialPorts* s) : clock(c), hid(h), serial(s), reports(c, timing)
{
    if (serial)
        serial->received = [this](int instance, const QByteArray& bytes) { OnSerialReceived(instance, bytes); };
    settleTimer.setSingleShot(true);
    settleTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&settleTimer, &QTimer::timeout, [this] { onSettleTimer(); });
}

LoggerLink::~LoggerLink()
{
    if (serial)
        serial->received = nullptr;
}

void LoggerLink::AddStandardQuestions()
{
    const int infoBlocks = loggerState.UsbLoggerPresent ? kInfoBlocks : kSerialInfoBlocks;
    for (int i = 0; i < infoBlocks; ++i)
        questions.appendAddress(kInfo0 + i);
    questions.appendAddress(kSetClock);
    const int lastBlock = loggerState.SerialLoggerSeen ? 2 : 7;
    for (int b = 0; b <= lastBlock; ++b)
        questions.appendAddress(b);
    LastPollTime = now();
}

void LoggerLink::AskNextQuestion()
{
    if (questions.isEmpty())
        return;
    int high = 0;
    int low = 0;
    if (!QuestionQueue::parseText(questions.head().text, high, low)) {
        high = (questions.head().address >> 8) & 0xFF;
        low = questions.head().address & 0xFF;
    }
    const bool usb = loggerState.UsbLoggerPresent && hid;
    if (usb && reports.holding() && !reports.settled()) {
        armSettleTimer(); // a report of an earlier sending, or a copy, may still come
        return;
    }
    // Every report on its way has come. After a report in doubt the head's earlier sendings
    // are answered or lost: the report for this sending is its answer.
    const bool fresh = usb && reports.inDoubt();
    if (fresh)
        headSends = 0;
    reports.asking(fresh);
    bool sent = usb && sendUsb(high, low);
    if (sent)
        reports.headWritten();
    if (!sent && loggerState.SerialLoggerSeen && serial) {
        sendSerial(high, low);
        sent = true;
    }
    if (!sent) {
        // A logger that cannot be opened answers nothing: said with why, not waited for.
        const QString& why = loggerState.UsbOpenFailure;
        emptyQueue(why.isEmpty() ? kDownloadFailed : QStringLiteral("Download failed: ") + why);
        return;
    }
    const float t = now();
    if (idle)
        LastProgressTime = t;
    idle = false;
    lastSentAt = clock.now();
    if (headSends == 0)
        firstSentAt = lastSentAt;
    ++headSends;
    headSent = true;
    LastSendTime = t;
}

bool LoggerLink::sendUsb(int high, int low)
{
    const Packets::ClockFields fields = Packets::clockFields(clock.now());
    Packets::fillUsbQuestion(QuestionPacket, high, low, fields, unitOption());
    if (high == kCommandHigh && low == kSetClockLow) {
        loggerState.LoggerClock = fields.loggerClock;
        loggerState.LoggerDay = fields.loggerDay;
    }
    hid->WriteEx(UsbVendorId, UsbProductId, QuestionPacket);
    reports.written();
    return usbOpened();
}

// Whether the logger could be opened for the report just written. Why it could not is kept
// in the state for the live view's connect page, and cleared once it opens.
bool LoggerLink::usbOpened()
{
    const QString failure = hid->OpenResult(hid->GetHandle(UsbVendorId, UsbProductId)).text();
    if (failure != loggerState.UsbOpenFailure) {
        loggerState.UsbOpenFailure = failure;
        renderWanted();
    }
    return failure.isEmpty();
}

void LoggerLink::sendSerial(int high, int low)
{
    if (high == kCommandHigh && low == kSetClockLow)
        loggerState.LoggerClock = Packets::clockFields(clock.now()).loggerClock;
    const int parameter = Packets::serialParameter(high, low, loggerState.LoggerClock);
    framer.clear();
    serial->send(SerialPortIndex, Packets::serialQuestion(high, low, parameter));
    ++serialAsksUnheard;
}

void LoggerLink::armSettleTimer()
{
    // Without an event loop (a fuzz run) the owner's tick alone asks again.
    if (QAbstractEventDispatcher::instance())
        settleTimer.start(std::max(1, reports.msUntilSettled()));
}

void LoggerLink::onSettleTimer()
{
    if (!reports.holding())
        return;
    if (!reports.settled())
        armSettleTimer();
    else if (questionDue())
        AskNextQuestion();
}

bool LoggerLink::questionDue() const
{
    if (questions.isEmpty())
        return false;
    if (loggerState.UsbLoggerPresent && hid && reports.holding())
        return reports.settled();
    if (!headSent)
        return true;
    const float t = now();
    const double wait = timing.wait();
    return laterThan(t, LastSendTime, wait) && laterThan(t, LastProgressTime, wait);
}

bool LoggerLink::stalled(float seconds) const
{
    return !questions.isEmpty() && !idle && laterThan(now(), LastProgressTime, seconds);
}

bool LoggerLink::endStalledDownload()
{
    if (DownloadPath.isEmpty() || !stalled(kNoProgressSeconds))
        return false;
    emptyQueue(kStoppedAnswering);
    return true;
}

bool LoggerLink::cancelDownload()
{
    if (DownloadPath.isEmpty())
        return false;
    DownloadPath.clear();
    emptyQueue();
    return true;
}

void LoggerLink::emptyQueue(const QString& why)
{
    // The dropped head's answers may still come over USB: no later question takes them.
    reports.headDropped(headSent && loggerState.UsbLoggerPresent && hid);
    const bool dropped = !questions.isEmpty();
    questions.clear();
    watch.clear();
    headSent = false;
    headSends = 0;
    idle = true;
    if (!dropped || DownloadPath.isEmpty())
        return;
    DownloadPath.clear();
    downloadFailed(why);
}

void LoggerLink::recordAnswerTime()
{
    if (!headSent)
        return; // an answer to a question not asked since it came to the head
    const QDateTime at = clock.now();
    timing.record(timing.answerTime(secondsBetween(firstSentAt, at), secondsBetween(lastSentAt, at), headSends));
}

void LoggerLink::removeHeadAfterAnswer()
{
    if (questions.isEmpty())
        return;
    questions.removeHead();
    ++answered;
    headSent = false;
    headSends = 0;
    LastProgressTime = now();
    followDownload();
    if (questions.isEmpty()) {
        idle = true;
        queueDrained();
    }
}

// Blocks fetched across a restart or reset of the logger belong to two recordings: such a
// download is told as failed before the queue drains, so that no file is written.
void LoggerLink::followDownload()
{
    if (!watch.headAnswered(loggerState) || !watch.restarted() || DownloadPath.isEmpty())
        return;
    DownloadPath.clear();
    downloadFailed(kLoggerRestarted);
}

bool LoggerLink::headIs(int high, int low) const
{
    if (questions.isEmpty())
        return false;
    return questions.head().text == QuestionQueue::textFor(high * 256 + low);
}

// ---- Serial answers ----

void LoggerLink::OnSerialReceived(int instance, const QByteArray& bytes)
{
    LastSerialRxTime = now();
    const SerialFramer::Result result = framer.receive(bytes);
    // Any whole frame, one for another question or a damaged one too, is the logger there.
    if (!result.frames.empty() || result.corrupted)
        serialAsksUnheard = 0;
    if (result.frameStart)
        SerialPortIndex = instance;
    const int queued = questions.size();
    for (const QByteArray& frame : result.frames)
        ProcessPacket(frame);
    // A corrupted answer will not come again by itself: the head is asked again now, not
    // after the answer wait (unless this receive also brought its answer).
    if (result.corrupted && headSent && questions.size() == queued && !loggerState.UsbLoggerPresent)
        AskNextQuestion();
}

bool LoggerLink::forgetGoneSerialLogger()
{
    // Over a usable USB logger no question goes to the serial one: nothing tells it is gone.
    if (!loggerState.SerialLoggerSeen || loggerState.usbUsable() || downloadPending())
        return false;
    if (serialAsksUnheard < kUnheardAsksWhenGone || !laterThan(now(), LastSendTime, timing.wait()))
        return false;
    loggerState.SerialLoggerSeen = false;
    serialAsksUnheard = 0;
    emptyQueue();
    renderWanted();
    return true;
}

void LoggerLink::clearIdleSerialBuffer()
{
    if (laterThan(now(), LastSerialRxTime, 1) && !framer.isEmpty())
        framer.clear();
}

void LoggerLink::scanSerialPorts()
{
    if (!serial)
        return;
    const bool busy = loggerState.SerialLoggerSeen && !questions.isEmpty();
    serial->scan(busy ? SerialPortIndex : 0);
    // The connect page tells of ports that refuse the user: a change shows at once.
    std::vector<SerialOpenResult> tried = serial->lastScan();
    if (tried != lastScanTold) {
        lastScanTold = std::move(tried);
        renderWanted();
    }
}

std::vector<SerialOpenResult> LoggerLink::serialPortsTried() const
{
    return serial ? serial->lastScan() : std::vector<SerialOpenResult>{};
}

bool LoggerLink::storeSerialAnswer(const SerialAnswer& answer)
{
    const int high = answer.high();
    const int low = answer.low();
    const uint8_t* data = answer.data();
    if (high == kInfoHigh && low < kSerialInfoBlocks && answer.carriesBlock()) {
        std::copy(data, data + kBlockSize, loggerState.InfoBytes.begin() + low * kBlockSize);
        loggerState.SerialLoggerSeen = true;
        return true;
    }
    if (high == kCommandHigh) {
        loggerState.LoggerClock = data[0] * 256 + data[1];
        return false;
    }
    const int block = answer.address;
    if (isMemoryBlockAnswer(answer)) {
        if (block <= kLastBlock)
            std::copy(data, data + kBlockSize, loggerState.MemoryImage.begin() + block * kBlockSize);
        loggerState.SerialLoggerSeen = true;
    }
    return false;
}

bool LoggerLink::isMemoryBlockAnswer(const SerialAnswer& answer)
{
    return answer.high() < kBlockHighEnd && answer.carriesBlock();
}

void LoggerLink::ProcessPacket(const QByteArray& frame)
{
    const std::optional<SerialAnswer> answer = Packets::parseSerialAnswer(frame);
    if (answer)
        processSerialAnswer(*answer);
}

void LoggerLink::processSerialAnswer(const SerialAnswer& answer)
{
    const int high = answer.high();
    const int low = answer.low();
    // Answers carry their address: one for another question than the head (a duplicate, a
    // late answer, an unasked announcement) is dropped. The head's own answer may still be
    // on its way; the wait rule asks again when it is not.
    const bool answeredHead = headIs(high, low);
    if (!questions.isEmpty() && !answeredHead)
        return;
    const bool infoStored = storeSerialAnswer(answer);
    if (!answeredHead) {
        if (infoStored && liveViewShown())
            renderWanted();
        return;
    }
    const bool opening = watch.openingIsHead();
    recordAnswerTime();
    removeHeadAfterAnswer();
    if (high == kCommandHigh && low == kResetLow) {
        emptyQueue(kEndedByReset);
        showMessage(QStringLiteral("Reset complete"));
        AddStandardQuestions();
    }
    if (isMemoryBlockAnswer(answer)) {
        // Keeps a download going without waiting for the timer (unless the drain callback
        // let the new head go out already).
        if (headIs(high, low))
            removeHeadAfterAnswer();
        else if (!headSent)
            AskNextQuestion();
    } else if (opening && !headSent) {
        AskNextQuestion(); // the download's blocks follow its opening answer at once
    }
    if (infoStored && liveViewShown())
        renderWanted();
}

// ---- USB ----

void LoggerLink::ConnectHid()
{
    if (!hid)
        return;
    HidLibrary::Notifications notifications;
    notifications.plugged = [this](HidHandle h) { OnPlugged(h); };
    notifications.unplugged = [this](HidHandle h) { OnUnplugged(h); };
    notifications.listChanged = [this] { OnChanged(); };
    notifications.reportReady = [this](HidHandle h) { OnRead(h); };
    hid->Connect(std::move(notifications));
}

void LoggerLink::DisconnectHid()
{
    if (hid)
        hid->Disconnect();
}

void LoggerLink::OnPlugged(HidHandle handle)
{
    if (!hid)
        return;
    const uint32_t vendor = hid->GetVendorID(handle);
    const uint32_t product = hid->GetProductID(handle);
    if (!isLoggerDevice(vendor, product))
        return;
    UsbVendorId = vendor;
    UsbProductId = product;
    loggerState.UsbLoggerPresent = true;
    loggerState.UsbOpenFailure.clear();
    AddStandardQuestions();
    renderWanted();
}

void LoggerLink::OnUnplugged(HidHandle handle)
{
    if (!hid)
        return;
    if (hid->GetProductID(handle) != UsbProductId || hid->GetVendorID(handle) != UsbVendorId)
        return;
    loggerState.UsbLoggerPresent = false;
    loggerState.UsbOpenFailure.clear();
    // A download ends with its logger, told at once with how far it came; only an RS-232
    // logger seen before can take its questions.
    if (downloadPending() && !(loggerState.SerialLoggerSeen && serial))
        emptyQueue(unpluggedText(watch.blocksAnswered(), watch.blocks()));
    renderWanted();
}

void LoggerLink::OnChanged()
{
    if (!hid)
        return;
    hid->SetReadNotify(hid->GetHandle(UsbVendorId, UsbProductId), true);
}

void LoggerLink::storeUsbPayload(int address, const uint8_t* p)
{
    if (address >= kInfo0 && address < kInfo0 + kInfoBlocks) {
        std::copy(p, p + kBlockSize, loggerState.InfoBytes.begin() + (address - kInfo0) * kBlockSize);
        return;
    }
    std::array<int32_t, 31>* table = nullptr;
    if (address == kLiveCurrent)
        table = &loggerState.PortCurrent;
    else if (address == kLiveTotalHigh)
        table = &loggerState.PortTotalHigh;
    else if (address == kLiveTotalLow)
        table = &loggerState.PortTotalLow;
    if (table) {
        for (int i = 0; i < 30; ++i)
            (*table)[size_t(i)] = p[4 + 2 * i] * 256 + p[5 + 2 * i];
        return;
    }
    if (address >= 0 && address <= kLastBlock)
        std::copy(p, p + kBlockSize, loggerState.MemoryImage.begin() + address * kBlockSize);
}

// Reports carry no address: a report is the head's answer only while the head is out and no
// report of an earlier sending is still expected (UsbReportLedger). A report in doubt has the
// head asked again once every report on its way has come, and the report for that sending is
// its answer.
void LoggerLink::OnRead(HidHandle handle)
{
    if (!hid || !hid->Read(handle, HidReport))
        return;
    // With two loggers attached, only the one the link talks to answers its questions.
    if (handle != hid->GetHandle(UsbVendorId, UsbProductId))
        return;
    LastHidReadTime = now();
    switch (reports.arrived(HidReport, !questions.isEmpty() && headSent)) {
    case UsbReportLedger::Arrival::LastOwed:
        if (!headSent)
            AskNextQuestion();
        return;
    case UsbReportLedger::Arrival::InDoubt:
        armSettleTimer();
        return;
    case UsbReportLedger::Arrival::Answer:
        takeUsbAnswer();
        return;
    case UsbReportLedger::Arrival::Owed:
    case UsbReportLedger::Arrival::Unasked:
        return;
    }
}

void LoggerLink::takeUsbAnswer()
{
    recordAnswerTime();
    storeUsbPayload(questions.head().address, HidReport.data() + 1);
    // The other sendings of this question will be answered too; the next question waits for
    // those reports, or until the link settles, so that none is taken as its answer.
    reports.headAnswered();
    removeHeadAfterAnswer();
    // The drain callback may have waited in a message box while later events already sent
    // the new head; a second send would make the logger's extra report count as the answer
    // to the question after it.
    if (!headSent)
        AskNextQuestion();
}

// ---- Commands ----

int LoggerLink::startDownload(const QString& path, bool shiftDownload)
{
    DownloadPath = path;
    int n = kLastBlock - kFirstDataBlock;
    if (!shiftDownload) {
        // A full logger reports its memory position as 0, as the download files record it;
        // taken literally that would fetch nothing from the fullest logger.
        int position = loggerState.IntValue(8);
        if (position == 0)
            position = kMemoryEnd;
        n = int(std::floor((position - kRecordStart) / double(kBlockSize))) + 1;
    }
    const int ahead = questions.size();
    // The information words before the blocks and after them tell whether they all come from
    // one recording: the logger may restart or be reset while they are fetched.
    questions.appendAddress(kInfo0);
    int queued = 0;
    for (int b = kFirstDataBlock; b <= n + kFirstDataBlock; ++b, ++queued)
        questions.appendAddress(b);
    questions.appendAddress(kInfo0);
    watch.begin(ahead, queued);
    renderWanted();
    return queued;
}

void LoggerLink::reset()
{
    questions.appendAddress(kReset);
}

bool LoggerLink::SendNameBlock(int block, const std::array<QString, 4>& slotTexts)
{
    if (!hid || block < 0 || block >= kFirstDataBlock || !questions.isEmpty())
        return false;
    QuestionPacket[0] = 0;
    QuestionPacket[1] = 0;
    QuestionPacket[2] = uint8_t(block);
    for (int j = 0; j < 4; ++j) {
        QByteArray name = Cp1252::encode(slotTexts[size_t(j)]).left(10);
        name.append(QByteArray(10 - name.size(), ' '));
        for (int c = 0; c < 10; ++c)
            QuestionPacket[size_t(16 * j + 3 + c)] = uint8_t(name[c]);
    }
    hid->WriteEx(UsbVendorId, UsbProductId, QuestionPacket);
    // Should the logger answer the write, that report is no question's answer: the next
    // question waits for it, or until the link settles, as for a question sent twice.
    reports.nameBlockWritten();
    return true;
}
