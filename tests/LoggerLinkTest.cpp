#include "link/LoggerLink.h"
#include "support/LinkFakes.h"
#include "support/PumpUntil.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

constexpr HidHandle kLogger = 7;
constexpr HidHandle kOther = 9;

QStringList queueTexts(const LoggerLink& link)
{
    QStringList texts;
    for (int i = 0; i < link.queue().size(); ++i)
        texts << link.queue().at(i).text;
    return texts;
}

struct LinkFixture : ::testing::Test {
    ManualClock clock{QDateTime(QDate(2018, 6, 1), QTime(10, 0, 4, 560))};
    FakeHid hid;
    FakeSerial serial;
    LoggerLink link{clock, &hid, &serial};
    QStringList messages;
    QStringList failures;
    int drained = 0;
    int renders = 0;
    bool liveShown = true;

    LinkFixture()
    {
        hid.devices[kLogger] = LoggerProtocol::kUsbIds[1];
        hid.devices[kOther] = {0x04D8, 0x07D0};
        link.showMessage = [this](const QString& m) { messages << m; };
        link.downloadFailed = [this](const QString& m) { failures << m; };
        link.queueDrained = [this] { ++drained; };
        link.renderWanted = [this] { ++renders; };
        link.liveViewShown = [this] { return liveShown; };
    }
    void plugUsb()
    {
        link.OnPlugged(kLogger);
        hid.written.clear();
    }
    // Makes the link believe an RS-232 logger on instance 2 has answered.
    void seeSerialLogger()
    {
        serial.deliver(2, answerFrame(250, 0, blockData(0)));
        serial.sent.clear();
    }
    void answerUsb(uint8_t fill)
    {
        hid.reports.push_back(FakeHid::report(fill));
        link.OnRead(kLogger);
    }
    // A USB logger plugged in, its poll dropped, blocks first..last queued and the first asked.
    void askUsbBlocks(int first, int last)
    {
        plugUsb();
        link.queue().clear();
        for (int b = first; b <= last; ++b)
            link.queue().appendAddress(b);
        link.AskNextQuestion();
    }
};

TEST_F(LinkFixture, StandardPollByTransport)
{
    link.state().UsbLoggerPresent = true;
    link.AddStandardQuestions();
    EXPECT_EQ(queueTexts(link), QStringList({"250000", "250001", "250002", "250003", "253001", "000000", "000001",
                                             "000002", "000003", "000004", "000005", "000006", "000007"}));
    link.queue().clear();
    link.state().UsbLoggerPresent = false;
    link.state().SerialLoggerSeen = true;
    link.AddStandardQuestions();
    EXPECT_EQ(queueTexts(link), QStringList({"250000", "250001", "253001", "000000", "000001", "000002"}));
    EXPECT_EQ(link.queue().at(2).address, 64769);
    EXPECT_FLOAT_EQ(link.LastPollTime, clock.timeOfDay());
}

TEST_F(LinkFixture, PluggedLoggerIsRecognisedAndPolled)
{
    link.OnPlugged(kOther);
    EXPECT_FALSE(link.state().UsbLoggerPresent);
    EXPECT_TRUE(link.queue().isEmpty());
    link.OnPlugged(kLogger);
    EXPECT_TRUE(link.state().UsbLoggerPresent);
    EXPECT_EQ(link.UsbVendorId, 0x04D8u);
    EXPECT_EQ(link.UsbProductId, 0xF027u);
    EXPECT_EQ(link.queue().size(), 13);
    EXPECT_EQ(renders, 1);
    EXPECT_TRUE(LoggerLink::isLoggerDevice(0x1781, 0x07D0));
    EXPECT_FALSE(LoggerLink::isLoggerDevice(0x1781, 0xF027));
}

TEST_F(LinkFixture, UnplugOnlyForTheLoggersIds)
{
    plugUsb();
    link.OnUnplugged(kOther);
    EXPECT_TRUE(link.state().UsbLoggerPresent);
    link.OnUnplugged(kLogger);
    EXPECT_FALSE(link.state().UsbLoggerPresent);
    EXPECT_EQ(link.queue().size(), 13); // left for the next send to sort out
}

TEST_F(LinkFixture, ListChangeSwitchesReadNotifyOn)
{
    plugUsb();
    link.OnChanged();
    ASSERT_EQ(hid.readNotify.size(), 1u);
    EXPECT_EQ(hid.readNotify[0], std::make_pair(kLogger, true));
}

TEST_F(LinkFixture, ConnectDeliversNotificationsToTheHandlers)
{
    link.ConnectHid();
    ASSERT_EQ(hid.connects, 1);
    hid.notifications.plugged(kLogger);
    EXPECT_TRUE(link.state().UsbLoggerPresent);
    hid.notifications.reportReady(kLogger);
    hid.notifications.unplugged(kLogger);
    EXPECT_FALSE(link.state().UsbLoggerPresent);
    link.DisconnectHid();
    EXPECT_EQ(hid.disconnects, 1);
}

TEST_F(LinkFixture, AskNextQuestionOverUsb)
{
    plugUsb();
    link.AskNextQuestion();
    ASSERT_EQ(hid.written.size(), 1u);
    EXPECT_EQ(hid.written[0][1], 250);
    EXPECT_EQ(hid.written[0][2], 0);
    EXPECT_EQ(link.queue().size(), 13); // the head stays until answered
    EXPECT_TRUE(serial.sent.empty());
}

TEST_F(LinkFixture, UsbSetClockSetsTheLoggerClockAndDay)
{
    plugUsb();
    link.queue().clear();
    link.queue().append("253001", 64769);
    link.unitOption = [] { return DisplayUnit::Current; };
    link.AskNextQuestion();
    ASSERT_EQ(hid.written.size(), 1u);
    EXPECT_EQ(hid.written[0][3] * 256 + hid.written[0][4], 456);
    EXPECT_EQ(hid.written[0][9], 1);
    EXPECT_EQ(link.state().LoggerClock, 3600);
    EXPECT_EQ(link.state().LoggerDay, 43252);
}

TEST_F(LinkFixture, AskNextQuestionOverSerial)
{
    seeSerialLogger();
    serial.deliver(2, QByteArray::fromHex("0103")); // a partial answer is dropped by a send
    link.queue().append("253001", 64769);
    link.queue().appendAddress(9);
    link.AskNextQuestion();
    ASSERT_EQ(serial.sent.size(), 1u);
    EXPECT_EQ(serial.sent[0].first, 2);
    EXPECT_EQ(serial.sent[0].second, Packets::serialQuestion(253, 1, 3600));
    EXPECT_EQ(link.state().LoggerClock, 3600);
    EXPECT_TRUE(link.serialFramer().isEmpty());
    EXPECT_TRUE(hid.written.empty());
}

TEST_F(LinkFixture, AskWithoutLoggerEmptiesTheQueueAndAbandonsADownload)
{
    link.queue().appendAddress(1);
    link.AskNextQuestion();
    EXPECT_TRUE(link.queue().isEmpty());
    EXPECT_TRUE(failures.isEmpty());

    link.state().InfoBytes[8] = 0x02; // memory position 512
    EXPECT_EQ(link.startDownload("/tmp/x.CSV", false), 2);
    link.AskNextQuestion();
    EXPECT_TRUE(link.queue().isEmpty());
    EXPECT_TRUE(link.DownloadPath.isEmpty());
    EXPECT_EQ(failures, QStringList{LoggerLink::kDownloadFailed});
    EXPECT_EQ(drained, 0);
}

TEST_F(LinkFixture, OnReadStoresByTheHeadAddress)
{
    struct Case {
        QString text;
        int address;
        std::function<bool(const LoggerState&)> stored;
    };
    const std::vector<Case> cases = {
        {"250000", 64000, [](const LoggerState& s) { return s.InfoBytes[0] == 0x21 && s.InfoBytes[63] == 0x21 && s.InfoBytes[64] == 0; }},
        {"250003", 64003, [](const LoggerState& s) { return s.InfoBytes[192] == 0x21 && s.InfoBytes[255] == 0x21 && s.InfoBytes[191] == 0; }},
        {"252000", 64512, [](const LoggerState& s) { return s.PortCurrent[0] == 0x2121 && s.PortCurrent[29] == 0x2121 && s.PortCurrent[30] == 0; }},
        {"252001", 64513, [](const LoggerState& s) { return s.PortTotalHigh[29] == 0x2121; }},
        {"252002", 64514, [](const LoggerState& s) { return s.PortTotalLow[0] == 0x2121; }},
        {"000008", 8, [](const LoggerState& s) { return s.MemoryImage[511] == 0 && s.MemoryImage[512] == 0x21 && s.MemoryImage[575] == 0x21 && s.MemoryImage[576] == 0; }},
        {"003254", 1022, [](const LoggerState& s) { return s.MemoryImage[65408] == 0x21 && s.MemoryImage[65471] == 0x21; }},
        {"003255", 1023, [](const LoggerState& s) { return s.MemoryImage[65472] == 0x21 && s.MemoryImage[65535] == 0x21; }},
        {"253003", 64771, [](const LoggerState&) { return true; }},
    };
    for (const Case& c : cases) {
        LoggerLink fresh(clock, &hid, nullptr);
        fresh.OnPlugged(kLogger);
        fresh.queue().clear();
        fresh.queue().append(c.text, c.address);
        fresh.queue().appendAddress(5);
        const LoggerState before = fresh.state();
        fresh.AskNextQuestion();
        hid.written.clear();
        hid.reports.push_back(FakeHid::report(0x21));
        fresh.OnRead(kLogger);
        EXPECT_TRUE(c.stored(fresh.state())) << c.text.toStdString();
        ASSERT_EQ(fresh.queue().size(), 1) << c.text.toStdString();
        ASSERT_EQ(hid.written.size(), 1u); // the next question went out at once
        EXPECT_EQ(hid.written[0][2], 5);
        if (c.address == 64771) {
            EXPECT_EQ(fresh.state().MemoryImage, before.MemoryImage);
        }
    }
}

TEST_F(LinkFixture, FailedReadChangesNothing)
{
    plugUsb();
    clock.advanceMs(5000);
    link.OnRead(kLogger); // no report waiting
    EXPECT_EQ(link.queue().size(), 13);
    EXPECT_FLOAT_EQ(link.LastHidReadTime, 0);
    EXPECT_TRUE(hid.written.empty());
}

TEST_F(LinkFixture, ReportWithEmptyQueueOnlyStampsTheTime)
{
    plugUsb();
    link.queue().clear();
    const LoggerState before = link.state();
    answerUsb(0x33);
    EXPECT_EQ(link.state().InfoBytes, before.InfoBytes);
    EXPECT_EQ(link.state().MemoryImage, before.MemoryImage);
    EXPECT_FLOAT_EQ(link.LastHidReadTime, clock.timeOfDay());
    EXPECT_EQ(drained, 0);
}

TEST_F(LinkFixture, DrainCallbackSeesTheLastAnswersData)
{
    plugUsb();
    link.queue().clear();
    link.queue().appendAddress(20);
    link.AskNextQuestion();
    bool hadData = false;
    link.queueDrained = [&] { hadData = link.state().MemoryImage[20 * 64] == 0x44; };
    answerUsb(0x44);
    EXPECT_TRUE(hadData);
}

TEST_F(LinkFixture, WholeUsbPollDrainsOnce)
{
    plugUsb();
    link.AskNextQuestion();
    for (int i = 0; i < 13; ++i)
        answerUsb(uint8_t(i));
    EXPECT_TRUE(link.queue().isEmpty());
    EXPECT_EQ(drained, 1);
    EXPECT_EQ(hid.written.size(), 13u);
    EXPECT_EQ(link.state().MemoryImage[7 * 64], 12);
}

// The window shows the download message from the drain callback in a modal box, whose event
// loop runs timer ticks: one of them may queue and send the next poll before the answer
// handling that drained the queue goes on. That head must then not be sent a second time.
TEST_F(LinkFixture, HeadSentDuringTheDrainCallbackIsNotSentAgain)
{
    auto pollFromANestedTick = [this] {
        link.AddStandardQuestions();
        link.AskNextQuestion();
    };
    plugUsb();
    link.queue().clear();
    link.queue().appendAddress(20);
    link.AskNextQuestion();
    hid.written.clear();
    link.queueDrained = pollFromANestedTick;
    answerUsb(0x44);
    ASSERT_EQ(hid.written.size(), 1u);
    EXPECT_EQ(hid.written[0][1], 250);
    EXPECT_EQ(hid.written[0][2], 0);

    link.OnUnplugged(kLogger);
    link.queue().clear();
    seeSerialLogger();
    link.queue().appendAddress(9);
    link.ProcessPacket(answerFrame(0, 9, blockData(1)));
    ASSERT_EQ(serial.sent.size(), 1u);
    EXPECT_EQ(serial.sent[0].second, Packets::serialQuestion(250, 0, 32));

    // Without a nested send the next head still goes out at once.
    link.queueDrained = [] {};
    serial.sent.clear();
    link.queue().clear();
    link.queue().appendAddress(9);
    link.queue().appendAddress(10);
    link.ProcessPacket(answerFrame(0, 9, blockData(1)));
    ASSERT_EQ(serial.sent.size(), 1u);
    EXPECT_EQ(serial.sent[0].second, Packets::serialQuestion(0, 10, 32));
}

TEST_F(LinkFixture, ProcessPacketInformationAnswer)
{
    link.queue().append("250000", 64000);
    link.queue().append("250001", 64001);
    link.ProcessPacket(answerFrame(250, 0, blockData(0x5A)));
    EXPECT_EQ(queueTexts(link), QStringList{"250001"});
    EXPECT_EQ(link.state().InfoBytes[0], 0x5A);
    EXPECT_EQ(link.state().InfoBytes[63], 0x5A);
    EXPECT_TRUE(link.state().SerialLoggerSeen);
    EXPECT_EQ(renders, 1);
    EXPECT_TRUE(serial.sent.empty()); // the timer sends the next one

    liveShown = false;
    link.ProcessPacket(answerFrame(250, 1, blockData(0x5B)));
    EXPECT_EQ(link.state().InfoBytes[64], 0x5B);
    EXPECT_EQ(renders, 1);
    EXPECT_EQ(drained, 1);
}

TEST_F(LinkFixture, ProcessPacketDropsDamagedAndMalformedFrames)
{
    link.queue().append("250000", 64000);
    QByteArray bad = answerFrame(250, 0, blockData(0x5A));
    bad[20] = char(bad[20] ^ 1);
    QByteArray shortInfo = answerFrame(250, 0, QByteArray(6, 'q'));
    const QByteArray frames[] = {bad, QByteArray(), QByteArray("\x01\x03"), answerFrame(250, 0, blockData(1)).left(70),
                                 answerFrame(250, 0, QByteArray(7, 'q'))};
    for (const QByteArray& frame : frames)
        link.ProcessPacket(frame);
    EXPECT_EQ(link.queue().size(), 1);
    EXPECT_EQ(link.state().InfoBytes[0], 0);
    EXPECT_FALSE(link.state().SerialLoggerSeen);
    EXPECT_FLOAT_EQ(link.LastProgressTime, 0);

    // A command-length answer for an information address stores nothing.
    link.ProcessPacket(shortInfo);
    EXPECT_EQ(link.state().InfoBytes[0], 0);
    EXPECT_FALSE(link.state().SerialLoggerSeen);
}

TEST_F(LinkFixture, ProcessPacketMemoryBlockKeepsTheDownloadGoing)
{
    seeSerialLogger();
    link.queue().appendAddress(9);
    link.queue().appendAddress(10);
    link.ProcessPacket(answerFrame(0, 9, blockData(0x77)));
    EXPECT_EQ(link.state().MemoryImage[575], 0);
    EXPECT_EQ(link.state().MemoryImage[576], 0x77);
    EXPECT_EQ(link.state().MemoryImage[639], 0x77);
    EXPECT_EQ(link.state().MemoryImage[640], 0);
    EXPECT_EQ(queueTexts(link), QStringList{"000010"});
    ASSERT_EQ(serial.sent.size(), 1u);
    EXPECT_EQ(serial.sent[0].second, Packets::serialQuestion(0, 10, 32));
}

// Answers carry their address: one for another question than the head is a duplicate, a
// late answer or an announcement. It stores nothing and does not make the head be asked again
// while the head's own answer may still come.
TEST_F(LinkFixture, ProcessPacketFrameForAnotherQuestionIsDropped)
{
    seeSerialLogger();
    link.queue().appendAddress(12);
    link.AskNextQuestion();
    serial.sent.clear();
    for (const QByteArray& frame : {answerFrame(0, 11, blockData(0x66)), answerFrame(250, 0, blockData(0x67)),
                                    answerFrame(253, 3, QByteArray(6, '\0')), answerFrame(253, 1, QByteArray::fromHex("0E10A8F50000"))})
        link.ProcessPacket(frame);
    EXPECT_EQ(link.state().MemoryImage[11 * 64], 0);
    EXPECT_EQ(link.state().InfoBytes[0], 0);
    EXPECT_EQ(link.state().LoggerClock, 0);
    EXPECT_TRUE(messages.isEmpty()) << "no reset was asked";
    EXPECT_EQ(queueTexts(link), QStringList{"000012"});
    EXPECT_TRUE(serial.sent.empty());
    // With nothing asked, an announcement keeps the live view current.
    link.queue().clear();
    link.ProcessPacket(answerFrame(250, 0, blockData(0x68)));
    EXPECT_EQ(link.state().InfoBytes[0], 0x68);
}

TEST_F(LinkFixture, ProcessPacketRemovesADuplicatedBlockQuestion)
{
    seeSerialLogger();
    link.queue().appendAddress(9);
    link.queue().appendAddress(9);
    link.ProcessPacket(answerFrame(0, 9, blockData(1)));
    EXPECT_TRUE(link.queue().isEmpty());
    EXPECT_EQ(drained, 1);
}

TEST_F(LinkFixture, ProcessPacketBlocksOutsideTheImageStoreNothing)
{
    seeSerialLogger();
    link.queue().appendAddress(1024);
    const auto before = link.state().MemoryImage;
    link.ProcessPacket(answerFrame(4, 0, blockData(9)));
    EXPECT_EQ(link.state().MemoryImage, before);
    EXPECT_TRUE(link.queue().isEmpty());
    link.ProcessPacket(answerFrame(3, 255, blockData(9)));
    EXPECT_EQ(link.state().MemoryImage[65472], 9); // block 1023 is stored over RS-232
}

TEST_F(LinkFixture, ProcessPacketClockAnswer)
{
    seeSerialLogger();
    link.queue().append("253001", 64769);
    link.ProcessPacket(answerFrame(253, 1, QByteArray::fromHex("0E10A8F50000")));
    EXPECT_EQ(link.state().LoggerClock, 3600);
    EXPECT_TRUE(link.queue().isEmpty());
    EXPECT_TRUE(serial.sent.empty());
}

TEST_F(LinkFixture, ResetAnswerRestartsThePoll)
{
    seeSerialLogger();
    link.reset();
    EXPECT_EQ(queueTexts(link), QStringList{"253003"});
    link.ProcessPacket(answerFrame(253, 3, QByteArray(6, '\0')));
    EXPECT_EQ(messages, QStringList{"Reset complete"});
    EXPECT_EQ(queueTexts(link), QStringList({"250000", "250001", "253001", "000000", "000001", "000002"}));
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(LinkFixture, ResetAnswerEmptyingADownloadSaysTheResetEndedIt)
{
    seeSerialLogger();
    link.reset();
    link.state().InfoBytes[8] = 0x04; // memory position 1024
    link.startDownload("/tmp/d.CSV", false);
    link.ProcessPacket(answerFrame(253, 3, QByteArray(6, '\0')));
    EXPECT_EQ(failures, QStringList{LoggerLink::kEndedByReset});
    EXPECT_EQ(messages, QStringList{"Reset complete"});
    EXPECT_TRUE(link.DownloadPath.isEmpty());
    EXPECT_EQ(link.queue().size(), 6);
}

TEST_F(LinkFixture, DownloadBlockCounts)
{
    struct Case {
        int memoryPosition;
        bool shift;
        int first, last; // last < first: nothing queued
    };
    const Case cases[] = {
        {512, false, 8, 9}, {1000, false, 8, 16}, {448, false, 8, 8}, {447, false, 8, 7},
        {65500, false, 8, 1024}, {0, false, 8, 1024}, {1, false, 8, 7}, {0, true, 8, 1023}, {512, true, 8, 1023},
    };
    for (const Case& c : cases) {
        LoggerLink fresh(clock, nullptr, nullptr);
        fresh.state().InfoBytes[8] = uint8_t(c.memoryPosition >> 8);
        fresh.state().InfoBytes[9] = uint8_t(c.memoryPosition);
        const int n = fresh.startDownload("/tmp/f.CSV", c.shift);
        EXPECT_EQ(n, c.last - c.first + 1) << c.memoryPosition;
        EXPECT_EQ(fresh.downloadWatch().blocks(), n);
        // The blocks lie between two questions for the information words.
        ASSERT_EQ(fresh.queue().size(), n + 2);
        EXPECT_EQ(fresh.queue().head().text, "250000");
        EXPECT_EQ(fresh.queue().at(n + 1).text, "250000");
        EXPECT_EQ(fresh.DownloadPath, "/tmp/f.CSV");
        if (n > 0) {
            EXPECT_EQ(fresh.queue().at(1).address, c.first);
            EXPECT_EQ(fresh.queue().at(n).address, c.last);
            EXPECT_EQ(fresh.queue().at(n).text, QuestionQueue::textFor(c.last));
        }
    }
}

TEST_F(LinkFixture, DownloadGoesBehindQueuedQuestions)
{
    link.reset();
    link.state().InfoBytes[8] = 0x02;
    link.startDownload("/tmp/a.CSV", false);
    EXPECT_EQ(queueTexts(link), QStringList({"253003", "250000", "000008", "000009", "250000"}));
    EXPECT_EQ(renders, 1);
}

TEST_F(LinkFixture, QuestionDueOnlyAfterASecondWithoutSendOrAnswer)
{
    EXPECT_FALSE(link.questionDue()); // empty queue
    plugUsb();
    EXPECT_TRUE(link.questionDue()); // never sent
    link.AskNextQuestion();
    EXPECT_FALSE(link.questionDue());
    clock.advanceMs(400);
    EXPECT_FALSE(link.questionDue());
    answerUsb(1); // the next question is sent with the answer
    clock.advanceMs(1000);
    EXPECT_FALSE(link.questionDue());
    clock.advanceMs(200);
    EXPECT_TRUE(link.questionDue());
}

TEST_F(LinkFixture, AnswerOnEitherTransportHoldsTheResend)
{
    seeSerialLogger();
    link.queue().append("250000", 64000);
    link.queue().append("250001", 64001);
    link.AskNextQuestion();
    clock.advanceMs(1500);
    serial.deliver(2, answerFrame(250, 0, blockData(3)));
    EXPECT_TRUE(link.questionDue()); // the next head has not been sent yet
    link.AskNextQuestion();
    clock.advanceMs(800);
    EXPECT_FALSE(link.questionDue());
}

TEST_F(LinkFixture, QuestionDueAcrossMidnight)
{
    clock.set(QDateTime(QDate(2018, 6, 1), QTime(23, 59, 59, 500)));
    plugUsb();
    link.AskNextQuestion();
    answerUsb(1);
    clock.set(QDateTime(QDate(2018, 6, 1), QTime(23, 59, 59, 900)));
    EXPECT_FALSE(link.questionDue());
    clock.set(QDateTime(QDate(2018, 6, 2), QTime(0, 0, 0, 100)));
    EXPECT_TRUE(link.questionDue());
}

TEST_F(LinkFixture, SerialReceiveFramesAndNamesThePort)
{
    link.queue().append("250000", 64000);
    const QByteArray frame = answerFrame(250, 0, blockData(0x42));
    serial.deliver(3, QByteArray::fromHex("55AA") + frame.left(30));
    EXPECT_EQ(link.SerialPortIndex, 3);
    EXPECT_FALSE(link.state().SerialLoggerSeen);
    serial.deliver(3, frame.mid(30));
    EXPECT_TRUE(link.state().SerialLoggerSeen);
    EXPECT_TRUE(link.queue().isEmpty());
    EXPECT_FLOAT_EQ(link.LastSerialRxTime, clock.timeOfDay());
}

TEST_F(LinkFixture, IdleSerialBufferIsClearedAfterASecond)
{
    serial.deliver(1, QByteArray::fromHex("010342AABB"));
    link.clearIdleSerialBuffer();
    EXPECT_FALSE(link.serialFramer().isEmpty());
    clock.advanceMs(1100);
    link.clearIdleSerialBuffer();
    EXPECT_TRUE(link.serialFramer().isEmpty());
}

TEST_F(LinkFixture, ScanKeepsTheBusyLoggersPort)
{
    link.scanSerialPorts();
    seeSerialLogger();
    link.scanSerialPorts();
    link.queue().appendAddress(8);
    link.scanSerialPorts();
    EXPECT_EQ(serial.scans, (std::vector<int>{0, 0, 2}));
}

// A scan whose ports open differently from the last one's asks for a render (the connect
// page names the ports that refuse the user); the same outcome again asks for nothing.
TEST_F(LinkFixture, AScanThatChangesHowThePortsOpenedRequestsARender)
{
    SerialOpenResult denied;
    denied.path = "/dev/ttyUSB0";
    denied.outcome = SerialOpenResult::Outcome::Denied;
    denied.group = "dialout";
    const int before = renders;
    link.scanSerialPorts();
    EXPECT_EQ(renders, before) << "no ports, as before";
    serial.results = {denied};
    link.scanSerialPorts();
    EXPECT_EQ(renders, before + 1);
    link.scanSerialPorts();
    EXPECT_EQ(renders, before + 1);
    serial.results[0].outcome = SerialOpenResult::Outcome::Opened; // the user joined the group
    link.scanSerialPorts();
    EXPECT_EQ(renders, before + 2);
    EXPECT_EQ(link.serialPortsTried(), serial.results);
}

TEST_F(LinkFixture, NameBlockPacket)
{
    plugUsb();
    link.queue().clear();
    link.SendNameBlock(2, {"Drill", "Saw press long", "", "Ä"});
    ASSERT_EQ(hid.written.size(), 1u);
    const HidBuffer& p = hid.written[0];
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[1], 0);
    EXPECT_EQ(p[2], 2);
    auto slot = [&](int j) { return QByteArray(reinterpret_cast<const char*>(p.data()) + 16 * j + 3, 10); };
    EXPECT_EQ(slot(0), "Drill     ");
    EXPECT_EQ(slot(1), "Saw press ");
    EXPECT_EQ(slot(2), "          ");
    EXPECT_EQ(slot(3), "\xC4         ");
}

// Only the name blocks below the first data block take names: a write at or above it would
// overwrite logged records, and one below block 0 names nothing. Such a write is refused and
// nothing goes to the logger.
TEST_F(LinkFixture, NameBlocksEndBeforeTheFirstDataBlock)
{
    plugUsb();
    link.queue().clear();
    const struct {
        int block;
        bool written;
    } cases[] = {{0, true},
                 {LoggerProtocol::kFirstDataBlock - 1, true},
                 {LoggerProtocol::kFirstDataBlock, false},
                 {LoggerProtocol::kFirstDataBlock + 1, false},
                 {-1, false}};
    for (const auto& c : cases) {
        hid.written.clear();
        EXPECT_EQ(link.SendNameBlock(c.block, {"A", "B", "C", "D"}), c.written) << c.block;
        EXPECT_EQ(hid.written.size(), c.written ? 1u : 0u) << c.block;
        if (c.written && !hid.written.empty()) {
            EXPECT_EQ(hid.written[0][2], c.block);
        }
    }
}

// A name write waits for an empty queue, and a report that answers it is not taken as the
// answer of the question queued after it.
TEST_F(LinkFixture, NameWritesWaitTheirTurnAndTheirAnswerIsNoQuestionsAnswer)
{
    plugUsb();
    EXPECT_FALSE(link.SendNameBlock(1, {"A", "B", "C", "D"})) << "questions are queued";
    EXPECT_TRUE(hid.written.empty());
    link.queue().clear();
    ASSERT_TRUE(link.SendNameBlock(1, {"A", "B", "C", "D"}));
    link.AddStandardQuestions();
    EXPECT_FALSE(link.questionDue()) << "the write's answer may still come";
    hid.reports.push_back(FakeHid::report(0x11)); // the logger answers the name write
    link.OnRead(kLogger);
    EXPECT_EQ(link.state().InfoBytes[0], 0);
    EXPECT_EQ(link.queue().size(), 13);
    ASSERT_EQ(hid.written.size(), 2u) << "the head goes out once the write's answer came";
    EXPECT_EQ(hid.written[1][1], 250);
    hid.reports.push_back(FakeHid::report(0x22));
    link.OnRead(kLogger);
    EXPECT_EQ(link.state().InfoBytes[0], 0x22);
    EXPECT_EQ(link.queue().size(), 12);
}

// Each slot holds exactly ten characters: the tenth is kept, the eleventh is not.
TEST_F(LinkFixture, NameBlockSlotsHoldTenCharacters)
{
    plugUsb();
    link.queue().clear();
    link.SendNameBlock(0, {"Compressor", "Ventilators", "ABCDEFGHIJKL", "123456789"});
    ASSERT_EQ(hid.written.size(), 1u);
    const HidBuffer& p = hid.written[0];
    auto slot = [&](int j) { return QByteArray(reinterpret_cast<const char*>(p.data()) + 16 * j + 3, 10); };
    EXPECT_EQ(slot(0), "Compressor");
    EXPECT_EQ(slot(1), "Ventilator");
    EXPECT_EQ(slot(2), "ABCDEFGHIJ");
    EXPECT_EQ(slot(3), "123456789 ");
}

}

namespace {

// Only an answered head is progress: unasked frames neither hold back the re-send nor keep a
// download alive.
TEST_F(LinkFixture, UnaskedFramesAreNoProgress)
{
    seeSerialLogger();
    link.state().InfoBytes[8] = 0x04; // memory position 1024: blocks 8..17
    link.startDownload("/tmp/d.CSV", false);
    link.AskNextQuestion();
    serial.deliver(2, answerFrame(250, 0, blockData(0))); // the information before the blocks
    ASSERT_EQ(link.queue().head().text, "000008");
    const float started = link.LastProgressTime;
    for (int i = 0; i < 3; ++i) {
        clock.advanceMs(400);
        serial.deliver(2, answerFrame(250, 0, blockData(1)) + answerFrame(250, 1, blockData(2)));
    }
    EXPECT_TRUE(link.questionDue()) << "the lost question is asked again";
    EXPECT_FLOAT_EQ(link.LastProgressTime, started);
    EXPECT_FALSE(link.endStalledDownload());
    for (int i = 0; i < 23; ++i) {
        clock.advanceMs(400);
        serial.deliver(2, answerFrame(250, 0, blockData(1)));
    }
    EXPECT_TRUE(link.stalled(LoggerLink::kNoProgressSeconds));
    EXPECT_TRUE(link.endStalledDownload());
    EXPECT_EQ(failures, QStringList{LoggerLink::kStoppedAnswering});
    EXPECT_TRUE(link.queue().isEmpty());
    EXPECT_TRUE(link.DownloadPath.isEmpty());
    EXPECT_EQ(drained, 0) << "nothing is written";
}

TEST_F(LinkFixture, ProgressIsCountedFromWhenTheWorkBegan)
{
    seeSerialLogger();
    clock.advanceMs(60000);
    link.queue().appendAddress(9);
    EXPECT_FALSE(link.stalled(1)) << "not yet asked";
    link.AskNextQuestion();
    clock.advanceMs(900);
    EXPECT_FALSE(link.stalled(1));
    clock.advanceMs(200);
    EXPECT_TRUE(link.stalled(1));
    link.ProcessPacket(answerFrame(0, 9, blockData(1)));
    EXPECT_FALSE(link.stalled(1)) << "nothing queued";
}

TEST_F(LinkFixture, ALateAnswerLengthensTheWaitAndQuickOnesShortenIt)
{
    seeSerialLogger();
    for (int b = 8; b < 20; ++b)
        link.queue().appendAddress(b);
    link.AskNextQuestion();
    EXPECT_DOUBLE_EQ(link.answerWait(), 1.0);
    clock.advanceMs(1100);
    ASSERT_TRUE(link.questionDue());
    link.AskNextQuestion(); // asked again; the first answer was only late
    clock.advanceMs(400);
    link.ProcessPacket(answerFrame(0, 8, blockData(1)));
    EXPECT_NEAR(link.answerWait(), 3.0, 0.01);
    clock.advanceMs(2900);
    EXPECT_FALSE(link.questionDue()) << "block 9 waits for its slow answer";
    clock.advanceMs(200);
    EXPECT_TRUE(link.questionDue());
    for (int b = 9; b < 18; ++b) {
        clock.advanceMs(20);
        link.ProcessPacket(answerFrame(0, b, blockData(1)));
    }
    EXPECT_DOUBLE_EQ(link.answerWait(), 1.0);
}

// One late answer among quick ones leaves the wait as it was: the answer lost after it is
// asked again after a second, not after twice the late answer.
TEST_F(LinkFixture, OneLateAnswerAmongQuickOnesLeavesTheWaitShort)
{
    seeSerialLogger();
    for (int b = 8; b < 20; ++b)
        link.queue().appendAddress(b);
    link.AskNextQuestion();
    for (int b = 8; b < 14; ++b) {
        clock.advanceMs(30);
        link.ProcessPacket(answerFrame(0, b, blockData(1)));
    }
    clock.advanceMs(1100); // block 14 is late: asked again, then its first answer comes
    ASSERT_TRUE(link.questionDue());
    link.AskNextQuestion();
    clock.advanceMs(500);
    link.ProcessPacket(answerFrame(0, 14, blockData(1)));
    ASSERT_EQ(link.queue().head().address, 15);
    EXPECT_DOUBLE_EQ(link.answerWait(), 1.0);
    clock.advanceMs(1100); // block 15's answer is lost
    EXPECT_TRUE(link.questionDue());
}

// A frame that came whole but damaged will not come again by itself: the head is asked again
// at once instead of after the answer wait.
TEST_F(LinkFixture, ACorruptedAnswerIsAskedAgainAtOnce)
{
    seeSerialLogger();
    for (int b = 8; b <= 10; ++b)
        link.queue().appendAddress(b);
    link.AskNextQuestion();
    ASSERT_EQ(serial.sent.size(), 1u);
    QByteArray damaged = answerFrame(0, 8, blockData(1));
    damaged[30] = char(damaged[30] ^ 0x10);
    clock.advanceMs(40);
    serial.deliver(2, damaged.left(40));
    EXPECT_EQ(serial.sent.size(), 1u) << "not yet whole";
    serial.deliver(2, damaged.mid(40));
    ASSERT_EQ(serial.sent.size(), 2u);
    EXPECT_EQ(serial.sent[1], serial.sent[0]) << "block 8 again";
    EXPECT_EQ(link.queue().size(), 3);
    // A damaged frame in the receive that also brings the head's answer asks nothing again.
    clock.advanceMs(40);
    serial.deliver(2, damaged + answerFrame(0, 8, blockData(1)));
    ASSERT_EQ(serial.sent.size(), 3u);
    EXPECT_EQ(serial.sent[2].second, Packets::serialQuestion(0, 9, Packets::serialParameter(0, 9, 0)));
    EXPECT_EQ(link.queue().size(), 2);
}

// A USB report names no question: after a head that went out twice, the second report must
// not be taken as the answer to the next question.
TEST_F(LinkFixture, UsbReportOfASecondSendingIsDiscarded)
{
    askUsbBlocks(8, 10);
    clock.advanceMs(1100);
    ASSERT_TRUE(link.questionDue());
    link.AskNextQuestion();
    clock.advanceMs(400);
    answerUsb(0x08); // late answer to the first sending
    EXPECT_EQ(link.state().MemoryImage[8 * 64], 0x08);
    EXPECT_EQ(queueTexts(link), QStringList({"000009", "000010"}));
    EXPECT_EQ(hid.written.size(), 2u) << "block 9 waits for the second report";
    EXPECT_FALSE(link.questionDue());
    clock.advanceMs(1200);
    answerUsb(0x88); // the answer to the second sending of block 8
    EXPECT_EQ(link.state().MemoryImage[9 * 64], 0) << "not stored as block 9";
    ASSERT_EQ(hid.written.size(), 3u);
    EXPECT_EQ(hid.written[2][2], 9);
    answerUsb(0x09);
    EXPECT_EQ(link.state().MemoryImage[9 * 64], 0x09);

    // A second report that never comes (the first answer was lost): the next question goes
    // out once the other answer would have come, twice the answer time after the last
    // sending, not a whole answer wait later.
    link.queue().appendAddress(11);
    clock.advanceMs(1100);
    link.AskNextQuestion(); // block 10 asked again
    clock.advanceMs(100);
    answerUsb(0x0A); // 100 ms after the last sending: its answer
    EXPECT_EQ(link.state().MemoryImage[10 * 64], 0x0A);
    const size_t written = hid.written.size();
    clock.advanceMs(50);
    EXPECT_FALSE(link.questionDue());
    link.AskNextQuestion();
    EXPECT_EQ(hid.written.size(), written) << "held back while the other report may come";
    clock.advanceMs(60);
    EXPECT_TRUE(link.questionDue()) << "200 ms after the last sending, long before the answer wait of "
                                    << link.answerWait() << " s";
    link.AskNextQuestion();
    ASSERT_EQ(hid.written.size(), written + 1);
    EXPECT_EQ(hid.written.back()[2], 11);
}

TEST_F(LinkFixture, UsbReportForAQuestionNotSentIsDiscarded)
{
    plugUsb();
    link.queue().clear();
    link.queue().appendAddress(8);
    answerUsb(0x21);
    EXPECT_EQ(link.state().MemoryImage[8 * 64], 0);
    EXPECT_EQ(link.queue().size(), 1);
}

TEST_F(LinkFixture, CancelledDownloadEndsWithoutAWordOrAFile)
{
    seeSerialLogger();
    EXPECT_FALSE(link.cancelDownload());
    link.state().InfoBytes[8] = 0x04;
    link.startDownload("/tmp/c.CSV", false);
    EXPECT_TRUE(link.downloadPending());
    EXPECT_TRUE(link.cancelDownload());
    EXPECT_FALSE(link.downloadPending());
    EXPECT_TRUE(link.queue().isEmpty());
    EXPECT_TRUE(failures.isEmpty());
    EXPECT_EQ(drained, 0);
}

}

namespace {

// A device that sends one report twice sends the copy at once, equal to the report before.
// A block may hold the same bytes as the one before too: a report equal to the last one is
// not taken however it is timed; once every report on its way has come, the head is asked
// again and the report for that sending is its answer. A report that differs from the last
// one is no copy: the head's answer.
TEST_F(LinkFixture, UsbReportSentTwiceAtOnceIsTakenOnce)
{
    askUsbBlocks(8, 10);
    clock.advanceMs(5);
    answerUsb(0x08);
    answerUsb(0x08); // the copy
    EXPECT_EQ(link.state().MemoryImage[9 * 64], 0);
    EXPECT_EQ(queueTexts(link), QStringList({"000009", "000010"}));
    clock.advanceMs(5);
    answerUsb(0x08); // block 9 holds the same bytes, as a late copy would
    EXPECT_EQ(link.state().MemoryImage[9 * 64], 0);
    EXPECT_EQ(queueTexts(link), QStringList({"000009", "000010"}));
    EXPECT_FALSE(link.questionDue()) << "block 9's own answer may still come";
    const size_t written = hid.written.size();
    clock.advanceMs(5); // twice the answer time since block 9 was asked
    ASSERT_TRUE(link.questionDue());
    link.AskNextQuestion();
    ASSERT_EQ(hid.written.size(), written + 1);
    EXPECT_EQ(hid.written.back()[2], 9) << "block 9 asked again";
    clock.advanceMs(5);
    answerUsb(0x08); // the answer to that asking, equal or not
    EXPECT_EQ(link.state().MemoryImage[9 * 64], 0x08);
    EXPECT_EQ(queueTexts(link), QStringList{"000010"});

    answerUsb(0x08); // the copy of block 9's report
    clock.advanceMs(5);
    answerUsb(0x0A); // differs from the last report: block 10's answer
    EXPECT_EQ(link.state().MemoryImage[10 * 64], 0x0A);
    EXPECT_TRUE(link.queue().isEmpty());
    EXPECT_EQ(hid.written.size(), written + 2) << "block 10 asked once";
}

// The information answers of the standard poll and the answer to a name write share the
// reports with the blocks: a copy of one is no later question's answer either.
TEST_F(LinkFixture, CopiesOfPollAndNameWriteAnswersAreNoQuestionsAnswer)
{
    plugUsb();
    link.AskNextQuestion(); // 64000
    answerUsb(0x11);
    answerUsb(0x11); // its copy, not the answer to 64001
    EXPECT_EQ(link.state().InfoBytes[64], 0);
    answerUsb(0x12);
    EXPECT_EQ(link.state().InfoBytes[0], 0x11);
    EXPECT_EQ(link.state().InfoBytes[64], 0x12);
    EXPECT_EQ(link.queue().size(), 11);

    LoggerLink writer(clock, &hid, nullptr);
    writer.OnPlugged(kLogger);
    writer.queue().clear();
    ASSERT_TRUE(writer.SendNameBlock(1, {"A", "B", "C", "D"}));
    writer.AddStandardQuestions();
    hid.reports.push_back(FakeHid::report(0x33)); // the logger answers the name write
    writer.OnRead(kLogger);
    hid.reports.push_back(FakeHid::report(0x33)); // and sends that answer twice
    writer.OnRead(kLogger);
    EXPECT_EQ(writer.state().InfoBytes[0], 0) << "the copy is not the answer to 64000";
    hid.reports.push_back(FakeHid::report(0x44));
    writer.OnRead(kLogger);
    EXPECT_EQ(writer.state().InfoBytes[0], 0x44);
}

// A device's copy may come late, after the link has settled and the next question went out:
// equal to the report before, it is in doubt however long after the original it comes, and
// is not taken as the next question's answer.
TEST_F(LinkFixture, ALateCopyJustAfterTheNextQuestionWentOutIsNotItsAnswer)
{
    const auto expectBlock9TakesOnlyItsOwnAnswer = [&] {
        clock.advanceMs(1); // just after block 9 went out
        answerUsb(0x08);    // the copy of block 8's report
        EXPECT_EQ(link.state().MemoryImage[9 * 64], 0);
        EXPECT_EQ(queueTexts(link), QStringList{"000009"});
        clock.advanceMs(40);
        answerUsb(0x09);
        EXPECT_EQ(link.state().MemoryImage[9 * 64], 0x09);
        EXPECT_TRUE(link.queue().isEmpty());
    };
    {
        SCOPED_TRACE("block 9 queued after block 8 was answered");
        askUsbBlocks(8, 8);
        clock.advanceMs(40);
        answerUsb(0x08);
        ASSERT_TRUE(link.queue().isEmpty());
        clock.advanceMs(500); // long past every settle time and copy window since the original
        link.queue().appendAddress(9);
        link.AskNextQuestion();
        ASSERT_EQ(hid.written.back()[2], 9);
        expectBlock9TakesOnlyItsOwnAnswer();
    }
    {
        SCOPED_TRACE("block 9 held until the link settled after block 8 went out twice");
        link.state().MemoryImage.fill(0);
        askUsbBlocks(8, 9);
        clock.advanceMs(1100);
        ASSERT_TRUE(link.questionDue());
        link.AskNextQuestion(); // block 8 again
        clock.advanceMs(40);
        answerUsb(0x08); // the answer to its second sending: the first one's was lost
        ASSERT_EQ(queueTexts(link), QStringList{"000009"});
        EXPECT_EQ(hid.written.back()[2], 8) << "held while the other report may come";
        clock.advanceMs(500);
        ASSERT_TRUE(link.questionDue());
        link.AskNextQuestion();
        ASSERT_EQ(hid.written.back()[2], 9);
        expectBlock9TakesOnlyItsOwnAnswer();
    }
}

// A report in doubt holds the head until every report on its way has come: twice the median
// answer time, or twice the last one when that was longer, after the last write.
TEST_F(LinkFixture, AReportInDoubtHoldsTheHeadTwiceTheAnswerTimeAfterTheLastWrite)
{
    struct Case {
        std::vector<int> answerMs;
        int heldMs;
    };
    const Case cases[] = {
        {{50, 80}, 160},     // the last answer was the longer
        {{80, 50}, 100},     // the median, 50 ms (the lower of two), not the slower 80
        {{80, 80, 50}, 160}, // the median, longer than the last
    };
    for (const Case& c : cases) {
        const int n = int(c.answerMs.size());
        SCOPED_TRACE(::testing::Message() << n << " answers, the last " << c.answerMs.back() << " ms");
        LoggerLink fresh(clock, &hid, nullptr);
        fresh.OnPlugged(kLogger);
        fresh.queue().clear();
        for (int b = 8; b <= 8 + n; ++b)
            fresh.queue().appendAddress(b);
        fresh.AskNextQuestion();
        for (int i = 0; i < n; ++i) {
            clock.advanceMs(c.answerMs[size_t(i)]);
            hid.reports.push_back(FakeHid::report(uint8_t(0x10 + i)));
            fresh.OnRead(kLogger); // each answer sends the next block at once
        }
        ASSERT_EQ(fresh.queue().size(), 1);
        hid.reports.push_back(FakeHid::report(uint8_t(0x10 + n - 1)));
        fresh.OnRead(kLogger); // equal to the last report: a copy, or the head's answer
        ASSERT_EQ(fresh.queue().size(), 1);
        clock.advanceMs(c.heldMs - 1);
        EXPECT_FALSE(fresh.questionDue());
        clock.advanceMs(2);
        EXPECT_TRUE(fresh.questionDue());
    }
}

// The owner's tick comes every 200 ms: a head held until the link settles goes out by itself
// as soon as it has settled.
TEST_F(LinkFixture, AHeldHeadGoesOutOnceTheLinkHasSettled)
{
    askUsbBlocks(8, 9);
    clock.advanceMs(5);
    answerUsb(0x08);
    answerUsb(0x08); // a copy, or block 9's answer
    const size_t written = hid.written.size();
    clock.advanceMs(10);
    ASSERT_TRUE(pumpUntil([&] { return hid.written.size() > written; }));
    EXPECT_EQ(hid.written.back()[2], 9);
}

// Every USB write owes one report. A question asked three times (twice by the wait, once
// fresh after a report in doubt) whose first report in doubt was a late answer to the question
// before still owes two once it is answered: the later of them, however late, is no answer to
// the next question.
TEST_F(LinkFixture, EveryWriteOfAnAnsweredQuestionIsOwedItsReport)
{
    // A whole answer wait: the head is due again, and every answer on its way has come.
    const auto waitOut = [&] { clock.advanceMs(int(link.answerWait() * 1000) + 100); };
    askUsbBlocks(5, 7);
    waitOut();
    ASSERT_TRUE(link.questionDue());
    link.AskNextQuestion(); // block 5 again
    clock.advanceMs(100);
    answerUsb(0x05);
    waitOut(); // the other answer to block 5 is taken for lost
    link.AskNextQuestion();
    ASSERT_EQ(hid.written.back()[2], 6);
    waitOut();
    ASSERT_TRUE(link.questionDue());
    link.AskNextQuestion(); // block 6 again
    clock.advanceMs(50);
    answerUsb(0x05); // block 5's late answer, equal to the last report: in doubt
    waitOut();
    link.AskNextQuestion(); // block 6 a third time, on a settled link
    const size_t writes = hid.written.size();
    ASSERT_EQ(hid.written.back()[2], 6);
    clock.advanceMs(5);
    answerUsb(0x06); // the answer to block 6's first sending
    ASSERT_EQ(link.state().MemoryImage[6 * 64], 0x06);
    EXPECT_EQ(hid.written.size(), writes) << "block 7 waits for the reports block 6 still owes";
    answerUsb(0x06); // to its second sending
    waitOut();
    if (link.questionDue())
        link.AskNextQuestion();
    answerUsb(0x06); // to its third, however late
    waitOut();
    if (link.questionDue())
        link.AskNextQuestion();
    answerUsb(0x07);
    EXPECT_EQ(link.state().MemoryImage[7 * 64], 0x07) << "block 6's last answer was not taken for block 7";
}

// A USB question dropped from the queue (a cancelled download) may still be answered: that
// report is no answer to the questions queued after it.
TEST_F(LinkFixture, TheAnswerToADroppedQuestionIsNoLaterQuestionsAnswer)
{
    plugUsb();
    link.queue().clear();
    link.state().InfoBytes[8] = 0x04; // memory position 1024: blocks 8..17
    link.startDownload("/tmp/c.CSV", false);
    link.AskNextQuestion();
    ASSERT_TRUE(link.cancelDownload());
    link.startDownload("/tmp/d.CSV", false);
    link.AskNextQuestion();
    EXPECT_EQ(hid.written.size(), 1u) << "held back while the dropped question's answer may come";
    clock.advanceMs(5);
    answerUsb(0x55); // the answer to the dropped question
    EXPECT_EQ(link.state().MemoryImage[8 * 64], 0);
    EXPECT_NE(link.state().InfoBytes[0], 0x55);
    ASSERT_EQ(hid.written.size(), 2u);
    EXPECT_EQ(hid.written.back()[1], 250) << "the download's opening information question";
    answerUsb(0x77);
    EXPECT_EQ(link.state().InfoBytes[0], 0x77);
    ASSERT_EQ(hid.written.size(), 3u);
    EXPECT_EQ(hid.written.back()[2], 8);
    answerUsb(0x08);
    EXPECT_EQ(link.state().MemoryImage[8 * 64], 0x08);
}

// A logger that once answered slowly and now answers at once: the quick answer to block 9,
// equal to block 8's report, is taken for a copy; but once block 9 has been asked again, an
// equal report is its answer, so the download goes on instead of asking for ever.
TEST_F(LinkFixture, AQuickAnswerEqualToTheLastReportIsTakenAfterTheQuestionIsAskedAgain)
{
    askUsbBlocks(8, 10);
    clock.advanceMs(40); // the answer time the link knows
    answerUsb(0x08);
    ASSERT_EQ(queueTexts(link), QStringList({"000009", "000010"}));
    answerUsb(0x08); // at once after block 9 was asked: could be the device's copy
    EXPECT_EQ(queueTexts(link), QStringList({"000009", "000010"}));
    clock.advanceMs(1100);
    ASSERT_TRUE(link.questionDue());
    link.AskNextQuestion(); // block 9 again
    answerUsb(0x08);        // as quick, and as equal: now it is block 9's answer
    EXPECT_EQ(link.state().MemoryImage[9 * 64], 0x08);
    EXPECT_EQ(queueTexts(link), QStringList{"000010"});
}

}

namespace {

// The main timer's link steps (a gone RS-232 logger forgotten, the head asked when due, a
// stalled download ended), 200 ms after the last ones.
void timerTick(ManualClock& clock, LoggerLink& link)
{
    clock.advanceMs(200);
    link.forgetGoneSerialLogger();
    if (link.questionDue())
        link.AskNextQuestion();
    link.endStalledDownload();
}

// Ticks until `done` holds, for at most a minute of the fake clock; whether it held.
bool tickUntil(ManualClock& clock, LoggerLink& link, const std::function<bool()>& done)
{
    for (int t = 0; t < 60000 && !done(); t += 200)
        timerTick(clock, link);
    return done();
}

}

// An RS-232 logger that lets a poll go out three times, each given its answer wait, without
// a frame from it is gone: no fourth asking, its questions go, the connect page is asked
// for, and the scan opens every port again. Its next frame, on any port, makes it seen again
// and questions go there.
TEST_F(LinkFixture, ASerialLoggerThatLetsThreeAskingsGoUnheardIsGone)
{
    auto seen = [&] { return link.state().SerialLoggerSeen; };
    seeSerialLogger();
    link.AddStandardQuestions();
    ASSERT_TRUE(tickUntil(clock, link, [&] { return serial.sent.size() == 3; }));
    const QDateTime thirdSent = clock.now();
    link.scanSerialPorts();
    EXPECT_EQ(serial.scans.back(), 2) << "the logger's port is kept while it is asked";
    const int rendersBefore = renders;
    ASSERT_TRUE(tickUntil(clock, link, [&] { return !seen(); }));
    EXPECT_GE(thirdSent.msecsTo(clock.now()), qint64(link.answerWait() * 1000)) << "the third asking had its wait";
    EXPECT_EQ(serial.sent.size(), 3u) << "no fourth asking";
    for (const auto& [instance, bytes] : serial.sent)
        EXPECT_EQ(bytes, serial.sent[0].second) << "the poll's first question, asked again";
    EXPECT_TRUE(link.queue().isEmpty());
    EXPECT_GT(renders, rendersBefore);
    EXPECT_FALSE(link.state().loggerConnected());
    EXPECT_TRUE(failures.isEmpty());
    link.scanSerialPorts();
    EXPECT_EQ(serial.scans.back(), 0) << "every port is opened again";
    for (int i = 0; i < 20; ++i)
        timerTick(clock, link);
    EXPECT_EQ(serial.sent.size(), 3u) << "nothing more goes out";

    // It announces itself on another port.
    serial.deliver(4, answerFrame(250, 0, blockData(5)));
    EXPECT_TRUE(seen());
    link.AddStandardQuestions();
    timerTick(clock, link);
    ASSERT_EQ(serial.sent.size(), 4u);
    EXPECT_EQ(serial.sent.back().first, 4);
}

// Any whole frame from the logger between the askings, the head's answer, one for another
// question or a damaged one, shows it is there: three askings unheard count from it.
TEST(SerialLoggerGone, AnyFrameFromTheLoggerStartsTheCountAgain)
{
    QByteArray damaged = answerFrame(250, 0, blockData(1));
    damaged[30] = char(damaged[30] ^ 0x10);
    const std::pair<const char*, QByteArray> frames[] = {
        {"the head's answer", answerFrame(250, 0, blockData(1))},
        {"an answer for another question", answerFrame(0, 5, blockData(1))},
        {"a damaged answer", damaged},
    };
    for (const auto& [name, frame] : frames) {
        SCOPED_TRACE(name);
        ManualClock clock;
        FakeSerial serial;
        LoggerLink link(clock, nullptr, &serial);
        serial.deliver(1, answerFrame(250, 0, blockData(0)));
        link.AddStandardQuestions();
        ASSERT_TRUE(tickUntil(clock, link, [&] { return serial.sent.size() == 2; }));
        const size_t heardAt = serial.sent.size();
        serial.deliver(1, frame); // a damaged answer is asked again at once
        ASSERT_TRUE(tickUntil(clock, link, [&] { return !link.state().SerialLoggerSeen; }));
        EXPECT_EQ(serial.sent.size() - heardAt, 3u) << "three askings after the frame";
    }
}

// A download has its own rule: a logger that stops answering ends it after 10 s without
// progress ("the logger stopped answering"), and is gone then, not before.
TEST_F(LinkFixture, ADownloadFromALoggerThatIsGoneEndsByItsOwnRule)
{
    seeSerialLogger();
    link.startDownload("/tmp/gone.CSV", false);
    bool seenThroughout = true;
    ASSERT_TRUE(tickUntil(clock, link, [&] {
        seenThroughout = seenThroughout && link.state().SerialLoggerSeen;
        return !link.downloadPending();
    }));
    EXPECT_TRUE(seenThroughout) << "seen while the download lasted";
    EXPECT_GT(serial.sent.size(), 3u);
    EXPECT_EQ(failures, QStringList{LoggerLink::kStoppedAnswering});
    const size_t sent = serial.sent.size();
    ASSERT_TRUE(tickUntil(clock, link, [&] { return !link.state().SerialLoggerSeen; }));
    EXPECT_EQ(serial.sent.size(), sent) << "gone without another asking";
    EXPECT_EQ(failures.size(), 1);
}

// Questions go to a usable USB logger: an RS-232 logger seen before is not asked, and
// nothing tells that it is gone.
TEST_F(LinkFixture, AnRS232LoggerIsNotForgottenForAUsbLoggersSilence)
{
    seeSerialLogger();
    plugUsb();
    for (int i = 0; i < 50; ++i)
        timerTick(clock, link);
    EXPECT_GT(hid.written.size(), 3u);
    EXPECT_TRUE(serial.sent.empty());
    EXPECT_TRUE(link.state().SerialLoggerSeen);
    EXPECT_FALSE(link.queue().isEmpty());
}
