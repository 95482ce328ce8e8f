/*
 * Exercises two HidLibrary implementations: the simulated logger through whole exchanges of
 * questions and reports, and the hidapi one through its two conversions and a connection that has
 * to work with no logger present. A NotificationLog hands its callbacks to Connect and writes each
 * notification down as a string; the tests pump the event loop until enough strings have come,
 * then compare the list and fetch the reports with Read. A report has its ID in byte 0 and the
 * payload behind it, so payloads are compared from byte 1 on.
 */
#include "link/hid/HidapiLibrary.h"
#include "link/hid/SimulatedHidLibrary.h"
#include "support/PumpUntil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Notifications in the order they arrived, e.g. "plugged 1", "changed".
struct NotificationLog {
    std::vector<std::string> events;

    // The callbacks hold this object's address, so the log has to stay where it is for as long as
    // a notification can still be delivered.
    HidLibrary::Notifications callbacks()
    {
        HidLibrary::Notifications n;
        n.plugged = [this](HidHandle h) { events.push_back("plugged " + std::to_string(h)); };
        n.unplugged = [this](HidHandle h) { events.push_back("unplugged " + std::to_string(h)); };
        n.listChanged = [this] { events.push_back("changed"); };
        n.reportReady = [this](HidHandle h) { events.push_back("report " + std::to_string(h)); };
        return n;
    }
};

// Only where nothing may happen: events run for a while, then the test looks at what came.
void letEventsRun(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    do
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    while (timer.elapsed() < milliseconds);
}

// Byte 0 stays 0 as the report ID, and so do the bytes after the two numbers. As the tests use it,
// question(0, 9) asks for memory block 9 and question(250, 1) for information answer 1.
HidBuffer question(int high, int low)
{
    HidBuffer report{};
    report[1] = uint8_t(high);
    report[2] = uint8_t(low);
    return report;
}

using Events = std::vector<std::string>;

// The library is connected and its logger's arrival has been told.
void connectAndWaitForThePlug(SimulatedHidLibrary& hid, NotificationLog& log)
{
    hid.Connect(log.callbacks());
    // Two strings are due: the plug and the list change. Clearing them lets a test count its own
    // notifications from zero. A failed ASSERT leaves this helper alone; the calling test goes on.
    ASSERT_TRUE(pumpUntil([&] { return log.events.size() >= 2; }));
    log.events.clear();
}

// The simulated logger shows the first ID pair unless told otherwise.
constexpr LoggerProtocol::UsbId kFirst = LoggerProtocol::kUsbIds[0];
constexpr LoggerProtocol::UsbId kSecond = LoggerProtocol::kUsbIds[1];

}

TEST(SimulatedHid, ConnectingReportsTheAttachedLoggerLater)
{
    SimulatedHidLibrary hid;
    NotificationLog log;
    hid.Connect(log.callbacks());
    EXPECT_TRUE(log.events.empty()) << "notifications come from the event loop, not from Connect";
    ASSERT_TRUE(pumpUntil([&] { return log.events.size() >= 2; }));
    EXPECT_EQ(log.events, (Events{"plugged 1", "changed"}));
    EXPECT_EQ(hid.GetVendorID(1), kFirst.vendor);
    EXPECT_EQ(hid.GetProductID(1), kFirst.product);
    EXPECT_EQ(hid.GetHandle(kFirst.vendor, kFirst.product), 1u);
    EXPECT_EQ(hid.GetHandle(kSecond.vendor, kSecond.product), 0u);
}

TEST(SimulatedHid, EachQuestionGetsOneReportWithTheAnswer)
{
    SimulatedHidLibrary hid(LoggerModel::generate({11, 6, 30}), kSecond);
    NotificationLog log;
    connectAndWaitForThePlug(hid, log);
    hid.SetReadNotify(hid.GetHandle(kSecond.vendor, kSecond.product), true);

    hid.WriteEx(kSecond.vendor, kSecond.product, question(0, 9));
    hid.WriteEx(kSecond.vendor, kSecond.product, question(250, 1));
    hid.WriteEx(kFirst.vendor, kFirst.product, question(0, 1)); // not this device
    hid.WriteEx(kSecond.vendor, kSecond.product, question(0, 10)); // comes after all of them
    ASSERT_TRUE(pumpUntil([&] { return log.events.size() >= 3; }));
    // The three strings are alike, so they prove the number of answers but not their order. The
    // payloads below do that: block 9, information answer 1, block 10, then nothing, which leaves
    // no room for an answer to the foreign write.
    EXPECT_EQ(log.events, (Events{"report 1", "report 1", "report 1"}));

    HidBuffer report{};
    ASSERT_TRUE(hid.Read(1, report));
    EXPECT_EQ(report[0], 0);
    const auto block = hid.model().memoryBlock(9);
    EXPECT_TRUE(std::equal(block.begin(), block.end(), report.begin() + 1));
    ASSERT_TRUE(hid.Read(1, report));
    const auto info = hid.model().informationAnswer(1);
    EXPECT_TRUE(std::equal(info.begin(), info.end(), report.begin() + 1));
    ASSERT_TRUE(hid.Read(1, report));
    const auto last = hid.model().memoryBlock(10);
    EXPECT_TRUE(std::equal(last.begin(), last.end(), report.begin() + 1));
    EXPECT_FALSE(hid.Read(1, report));
}

TEST(SimulatedHid, NameBlockWritesGetNoReport)
{
    SimulatedHidLibrary hid;
    NotificationLog log;
    connectAndWaitForThePlug(hid, log);
    hid.SetReadNotify(1, true);

    HidBuffer names = question(0, 0);
    std::fill(names.begin() + 3, names.end(), uint8_t(' '));
    // Copies eight characters without a terminator; the spaces already there pad the name, so ten
    // characters read back as Workshop and two spaces.
    std::copy_n("Workshop", 8, names.begin() + 3);
    hid.WriteEx(kFirst.vendor, kFirst.product, names);
    hid.WriteEx(kFirst.vendor, kFirst.product, question(0, 0)); // answered after the names
    ASSERT_TRUE(pumpUntil([&] { return !log.events.empty(); }));
    EXPECT_EQ(log.events, (Events{"report 1"}));
    HidBuffer report{};
    ASSERT_TRUE(hid.Read(1, report));
    EXPECT_FALSE(hid.Read(1, report)) << "the name block got a report of its own";
    // The name starts at memory byte 2 but at report byte 3, since the report ID stands in front
    // of the block.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(hid.model().memory().data()) + 2, 10), "Workshop  ");
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(report.data()) + 3, 10), "Workshop  ");
    EXPECT_EQ(hid.reportsWritten(), 2);
}

TEST(SimulatedHid, UnpluggingLosesTheAnswerOnItsWay)
{
    SimulatedHidLibrary hid;
    hid.setResponseDelay(20);
    NotificationLog log;
    connectAndWaitForThePlug(hid, log);
    hid.SetReadNotify(1, true);

    // With a delay of 20 ms the answer is still outstanding when the next line unplugs the device.
    hid.WriteEx(kFirst.vendor, kFirst.product, question(0, 8));
    hid.unplug();
    ASSERT_TRUE(pumpUntil([&] { return log.events.size() >= 2; }));
    EXPECT_EQ(log.events, (Events{"unplugged 1", "changed"}));
    EXPECT_EQ(hid.GetHandle(kFirst.vendor, kFirst.product), 0u);
    EXPECT_EQ(hid.GetVendorID(1), kFirst.vendor) << "the IDs of an unplugged device stay known";
    HidBuffer report{};
    EXPECT_FALSE(hid.Read(1, report));

    hid.plug();
    // The log is not cleared after the unplug, so the two new notifications are entries 2 and 3,
    // and the report further down is the fifth.
    ASSERT_TRUE(pumpUntil([&] { return log.events.size() >= 4; }));
    EXPECT_EQ(log.events[2], "plugged 1");
    EXPECT_EQ(log.events.back(), "changed");

    // The next answer is the next question's: the lost one never turns up.
    hid.SetReadNotify(1, true);
    // Asks for block 9, not 8 again, so that a late answer to the lost question could be told from
    // this one.
    hid.WriteEx(kFirst.vendor, kFirst.product, question(0, 9));
    ASSERT_TRUE(pumpUntil([&] { return log.events.size() >= 5; }));
    EXPECT_EQ(log.events.back(), "report 1");
    ASSERT_TRUE(hid.Read(1, report));
    const auto block = hid.model().memoryBlock(9);
    EXPECT_TRUE(std::equal(block.begin(), block.end(), report.begin() + 1));
    EXPECT_FALSE(hid.Read(1, report));
}

TEST(SimulatedHid, NothingArrivesAfterDisconnect)
{
    SimulatedHidLibrary hid;
    NotificationLog log;
    hid.Connect(log.callbacks());
    hid.Disconnect();
    // Notifications of the first connection would come before those of the second.
    hid.Connect(log.callbacks());
    ASSERT_TRUE(pumpUntil([&] { return log.events.size() >= 2; }));
    EXPECT_EQ(log.events, (Events{"plugged 1", "changed"}));
}

TEST(HidapiLibrary, ReadBytesGoBehindReportIdZero)
{
    struct Case {
        int size;
        uint8_t first, last; // expected bytes 0 and 64
        uint8_t at1;         // expected byte 1
    };
    // Byte i holds i + 1, so each value names its source and a 0 in the result was put there by
    // the conversion. With 64 bytes read, bytes[63] = 64 moves to buffer byte 64; with 65 nothing
    // moves and byte 64 holds 65; with 10 the data ends at buffer byte 10.
    std::array<uint8_t, 65> bytes{};
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i + 1);
    const Case cases[] = {
        {64, 0, 64, 1}, // unnumbered device: data only
        {65, 1, 65, 2}, // numbered report: kept as it came
        {10, 0, 0, 1},  // a short report is padded with zeros
        {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const HidBuffer buffer = HidapiLibrary::toInputBuffer(bytes.data(), c.size);
        EXPECT_EQ(buffer[0], c.first) << c.size;
        EXPECT_EQ(buffer[1], c.at1) << c.size;
        EXPECT_EQ(buffer[64], c.last) << c.size;
    }
}

TEST(HidapiLibrary, ParsesHidIds)
{
    // The fields are hexadecimal: bus, vendor, product. The bus is not returned, and the second
    // string shows that another bus number is accepted too. A missing or non-hexadecimal field
    // gives no result.
    auto ids = HidapiLibrary::parseHidId(QStringLiteral("0003:00001781:000007D0"));
    ASSERT_TRUE(ids);
    EXPECT_EQ(ids->first, 0x1781u);
    EXPECT_EQ(ids->second, 0x07D0u);
    ids = HidapiLibrary::parseHidId(QStringLiteral("0005:000004D8:0000F027"));
    ASSERT_TRUE(ids);
    EXPECT_EQ(ids->second, 0xF027u);
    EXPECT_FALSE(HidapiLibrary::parseHidId(QStringLiteral("")));
    EXPECT_FALSE(HidapiLibrary::parseHidId(QStringLiteral("0003:1781")));
    EXPECT_FALSE(HidapiLibrary::parseHidId(QStringLiteral("0003:zz:07D0")));
}

// No logger is attached here: connecting, asking and writing must be harmless, and nothing
// may arrive once disconnected.
TEST(HidapiLibrary, ConnectsAndDisconnectsWithoutALogger)
{
    HidapiLibrary hid;
    NotificationLog log;
    for (int round = 0; round < 2; ++round) {
        hid.Connect(log.callbacks());
        letEventsRun(30);
        const HidHandle logger = hid.GetHandle(kFirst.vendor, kFirst.product);
        if (logger == 0) {
            hid.SetReadNotify(4242, true);
            hid.WriteEx(kFirst.vendor, kFirst.product, question(250, 0));
            HidBuffer report{};
            EXPECT_FALSE(hid.Read(4242, report));
            EXPECT_EQ(hid.GetVendorID(4242), 0u);
        }
        // The machine's other HID devices may be reported, so plugs are accepted, but an unplug or
        // a report is not expected. rfind with position 0 tests for the prefix.
        for (const std::string& event : log.events)
            EXPECT_TRUE(event.rfind("plugged", 0) == 0 || event == "changed") << event;
        hid.Disconnect();
        // Cleared before the events run, so whatever is in the log afterwards came after
        // Disconnect.
        log.events.clear();
        letEventsRun(10);
        EXPECT_TRUE(log.events.empty());
    }
}
