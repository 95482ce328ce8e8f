#include "LoggerLink.h"

#include "Packets.h"
#include "common/Cp1252.h"

#include <cmath>

const QString LoggerLink::kDownloadFailed = QStringLiteral("Download failed: the logger did not answer");

namespace {
constexpr int kInfoAnswers = 4;
constexpr int kBlockBytes = 64;
constexpr int kFullMemoryPosition = 65500;
constexpr int kFirstDataBlock = 8;
constexpr int kLastBlock = 1023;

bool laterThan(float now, float then, float seconds)
{
    return std::fabs(now - then) > seconds;
}
}

bool LoggerLink::isLoggerDevice(uint32_t vendorId, uint32_t productId)
{
    return (vendorId == 0x1781 && productId == 0x07D0) || (vendorId == 0x04D8 && productId == 0xF027);
}

LoggerLink::LoggerLink(Clock& c, HidLibrary* h, SerialPorts* s) : clock(c), hid(h), serial(s)
{
    if (serial)
        serial->received = [this](int instance, const QByteArray& bytes) { OnSerialReceived(instance, bytes); };
}

LoggerLink::~LoggerLink()
{
    if (serial)
        serial->received = nullptr;
}

void LoggerLink::AddStandardQuestions()
{
    questions.append(QStringLiteral("250000"), 64000);
    questions.append(QStringLiteral("250001"), 64001);
    if (loggerState.UsbLoggerPresent) {
        questions.append(QStringLiteral("250002"), 64002);
        questions.append(QStringLiteral("250003"), 64003);
    }
    questions.append(QStringLiteral("253001"), Packets::kSetClock);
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
    if (loggerState.UsbLoggerPresent && hid) {
        sendUsb(high, low);
    } else if (loggerState.SerialLoggerSeen && serial) {
        sendSerial(high, low);
    } else {
        emptyQueue();
        return;
    }
    headSent = true;
    LastSendTime = now();
}

void LoggerLink::sendUsb(int high, int low)
{
    const Packets::ClockFields fields = Packets::clockFields(clock.now());
    Packets::fillUsbQuestion(QuestionPacket, high, low, fields, unitOption());
    if (high == Packets::kCommandHigh && low == 1) {
        loggerState.LoggerClock = fields.loggerClock;
        loggerState.LoggerDay = fields.loggerDay;
    }
    hid->WriteEx(UsbVendorId, UsbProductId, QuestionPacket);
}

void LoggerLink::sendSerial(int high, int low)
{
    if (high == Packets::kCommandHigh && low == 1)
        loggerState.LoggerClock = Packets::clockFields(clock.now()).loggerClock;
    const int parameter = Packets::serialParameter(high, low, loggerState.LoggerClock);
    framer.clear();
    serial->send(SerialPortIndex, Packets::serialQuestion(high, low, parameter));
}

bool LoggerLink::questionDue() const
{
    if (questions.isEmpty())
        return false;
    if (!headSent)
        return true;
    const float t = now();
    return laterThan(t, LastSendTime, 1) && laterThan(t, LastAnswerTime, 1);
}

void LoggerLink::emptyQueue()
{
    const bool dropped = !questions.isEmpty();
    questions.clear();
    headSent = false;
    if (!dropped || DownloadPath.isEmpty())
        return;
    DownloadPath.clear();
    downloadFailed(kDownloadFailed);
}

void LoggerLink::removeHeadAfterAnswer()
{
    if (questions.isEmpty())
        return;
    questions.removeHead();
    headSent = false;
    if (questions.isEmpty())
        queueDrained();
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
    if (result.frameStart)
        SerialPortIndex = instance;
    if (!result.frame.isEmpty())
        ProcessPacket(result.frame);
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
}

bool LoggerLink::storeSerialFrame(const QByteArray& frame, int high, int low)
{
    const auto* data = reinterpret_cast<const uint8_t*>(frame.constData()) + 5;
    const bool longFrame = frame.size() == Packets::kSerialFrameLong;
    if (high == 250 && (low == 0 || low == 1) && longFrame) {
        std::copy(data, data + kBlockBytes, loggerState.InfoBytes.begin() + low * kBlockBytes);
        loggerState.SerialLoggerSeen = true;
        return true;
    }
    if (high == Packets::kCommandHigh) {
        loggerState.LoggerClock = data[0] * 256 + data[1];
        return false;
    }
    const int block = high * 256 + low;
    if (high < 8 && longFrame) {
        if (block <= kLastBlock)
            std::copy(data, data + kBlockBytes, loggerState.MemoryImage.begin() + block * kBlockBytes);
        loggerState.SerialLoggerSeen = true;
    }
    return false;
}

void LoggerLink::ProcessPacket(const QByteArray& frame)
{
    if (!Packets::acceptedLength(int(frame.size())) || uint8_t(frame[2]) + 5 != frame.size())
        return;
    if (Packets::CalcCrc(frame) != 0)
        return;
    LastAnswerTime = now();
    const int high = uint8_t(frame[3]);
    const int low = uint8_t(frame[4]);
    const bool infoStored = storeSerialFrame(frame, high, low);

    const bool answeredHead = headIs(high, low);
    if (answeredHead)
        removeHeadAfterAnswer();
    if (high == Packets::kCommandHigh && low == 3) {
        showMessage(QStringLiteral("Reset complete"));
        emptyQueue();
        AddStandardQuestions();
    }
    if (high < 8 && frame.size() == Packets::kSerialFrameLong) {
        // Keeps a download going without waiting for the timer (unless the drain callback
        // let the new head go out already).
        if (headIs(high, low))
            removeHeadAfterAnswer();
        else if (!(answeredHead && headSent))
            AskNextQuestion();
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
    if (address >= 64000 && address < 64000 + kInfoAnswers) {
        std::copy(p, p + kBlockBytes, loggerState.InfoBytes.begin() + (address - 64000) * kBlockBytes);
        return;
    }
    std::array<int32_t, 31>* table = nullptr;
    if (address == Packets::kLiveCurrent)
        table = &loggerState.PortCurrent;
    else if (address == Packets::kLiveTotalHigh)
        table = &loggerState.PortTotalHigh;
    else if (address == Packets::kLiveTotalLow)
        table = &loggerState.PortTotalLow;
    if (table) {
        for (int i = 0; i < 30; ++i)
            (*table)[size_t(i)] = p[4 + 2 * i] * 256 + p[5 + 2 * i];
        return;
    }
    // Block 1023 is not stored over USB, as the logger's own software does.
    if (address >= 0 && address < kLastBlock)
        std::copy(p, p + kBlockBytes, loggerState.MemoryImage.begin() + address * kBlockBytes);
}

void LoggerLink::OnRead(HidHandle handle)
{
    if (!hid || !hid->Read(handle, HidReport))
        return;
    if (!questions.isEmpty())
        storeUsbPayload(questions.head().address, HidReport.data() + 1);
    LastHidReadTime = now();
    LastAnswerTime = LastHidReadTime;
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
    int n = 1015;
    if (!shiftDownload) {
        // A full logger reports its memory position as 0, as the download files record it;
        // taken literally that would fetch nothing from the fullest logger.
        int position = loggerState.IntValue(8);
        if (position == 0)
            position = kFullMemoryPosition;
        n = int(std::floor((position - 512) / double(kBlockBytes))) + 1;
    }
    int queued = 0;
    for (int b = kFirstDataBlock; b <= n + kFirstDataBlock; ++b, ++queued)
        questions.appendAddress(b);
    renderWanted();
    return queued;
}

void LoggerLink::reset()
{
    questions.append(QStringLiteral("253003"), Packets::kReset);
}

void LoggerLink::SendNameBlock(int block, const std::array<QString, 4>& slotTexts)
{
    if (!hid || block < 0 || block >= kFirstDataBlock)
        return;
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
}
