/*
 * Checks the demo logger by reading its memory image and information words as a host would, and by
 * moving its clock with advance() instead of waiting. The tests start from LoggerModel::demo(),
 * keep a copy where they need a before and after, and decode port totals and questions with the
 * helpers at the top. One test instead runs the model behind SimulatedHidLibrary, where real time
 * drives it at a set speed, and the last checks how that speed is read from the environment.
 */
#include "link/hid/SimulatedHidLibrary.h"
#include "sim/LoggerModel.h"
#include "support/PumpUntil.h"

#include <QDate>
#include <cstring>
#include <gtest/gtest.h>
#include <map>

namespace {

constexpr int kPorts = 10;

qint64 portTotal(const LoggerModel& m, int port)
{
    // A port has eight bytes of information words, starting at offset 16, so port 3 begins at 32.
    // Its total is split in base 10000: words 2 and 345 give 20345.
    const int base = 16 + 8 * (port - 1);
    return qint64(m.infoWord(base + 4)) * 10000 + m.infoWord(base + 6);
}

// The ports the demo logger has sensors on: those with a serial number.
std::vector<int> sensorPorts(const LoggerModel& m)
{
    std::vector<int> ports;
    for (int p = 1; p <= 30; ++p)
        if (m.infoWord(16 + 8 * (p - 1)) != 0)
            ports.push_back(p);
    return ports;
}

HidBuffer question(int address)
{
    HidBuffer report{};
    report[1] = uint8_t(address >> 8);
    report[2] = uint8_t(address & 0xFF);
    return report;
}

}

TEST(DemoLogger, StartsTheSameEveryTimeWithSixWeeksOfTenPorts)
{
    const LoggerModel a = LoggerModel::demo();
    const LoggerModel b = LoggerModel::demo();
    EXPECT_EQ(a.memory(), b.memory());
    for (int k = 0; k < LoggerProtocol::kInfoSize; k += 2)
        EXPECT_TRUE(k == 4 || a.infoWord(k) == b.infoWord(k)) << k; // the clock word runs on
    EXPECT_EQ(a.infoWord(10), 6 * 7 * 24);
    EXPECT_EQ(a.memoryPosition(), LoggerProtocol::kRecordStart + 4 * kPorts * 6 * 7 * 24);
    EXPECT_EQ(sensorPorts(a).size(), size_t(kPorts));
}

// The records follow a working week: busy from 8 to 18 on Monday to Friday, idling at night
// and at weekends, counted from the start stamp (day number, 2-second units) of the memory.
TEST(DemoLogger, RecordsHaveDailyAndWeeklyRhythms)
{
    const LoggerModel m = LoggerModel::demo();
    const QDate dayZero(1899, 12, 30);
    const int startDay = m.memoryWord(12);
    const int startHour = m.memoryWord(14) / 1800;
    std::map<int, int> lastMeter; // by port
    double busy = 0, idle = 0, weekend = 0;
    int busyCount = 0, idleCount = 0, weekendCount = 0;
    for (int at = LoggerProtocol::kRecordStart; at < m.memoryPosition(); at += 4) {
        // A record's first word holds the port in its top 5 bits and the slot in the lower 11:
        // 6149 is port 3, slot 5.
        const int port = m.memoryWord(at) >> 11;
        const int slot = m.memoryWord(at) & 2047;
        const int meter = m.memoryWord(at + 2);
        const auto last = lastMeter.find(port);
        // Meters are cumulative, so a port's first record gives no use yet and just sets the
        // baseline.
        if (last != lastMeter.end()) {
            const int use = meter - last->second;
            // Slots count on past midnight: with a start hour of 18, slot 8 is hour 26, which is
            // 02:00 on the next day.
            const int hourOfDay = (startHour + slot) % 24;
            const bool workday = dayZero.addDays(startDay + (startHour + slot) / 24).dayOfWeek() <= 5;
            if (!workday)
                weekend += use, ++weekendCount;
            else if (hourOfDay >= 8 && hourOfDay < 18)
                busy += use, ++busyCount;
            else
                idle += use, ++idleCount;
        }
        lastMeter[port] = meter;
    }
    // Also keeps the averages below from dividing by zero.
    ASSERT_TRUE(busyCount > 0 && idleCount > 0 && weekendCount > 0);
    EXPECT_GT(busy / busyCount, 2.5 * (idle / idleCount));
    EXPECT_GT(busy / busyCount, 2.5 * (weekend / weekendCount));
}

TEST(DemoLogger, AnHourLaterItHasLoggedAnotherHour)
{
    LoggerModel m = LoggerModel::demo();
    const std::vector<int> ports = sensorPorts(m);
    const LoggerModel before = m;

    m.advance(600); // part of an hour: the meters move, the memory does not
    EXPECT_EQ(m.memoryPosition(), before.memoryPosition());
    for (int p : ports)
        EXPECT_GE(portTotal(m, p), portTotal(before, p)) << p;

    // With the 600 seconds above this makes exactly 3600, so one slot is completed and one 4-byte
    // record per port is added.
    m.advance(3000);
    EXPECT_EQ(m.infoWord(10), before.infoWord(10) + 1);
    EXPECT_EQ(m.memoryPosition(), before.memoryPosition() + 4 * kPorts);
    int grown = 0;
    for (int p : ports)
        grown += portTotal(m, p) > portTotal(before, p) ? 1 : 0;
    EXPECT_EQ(grown, kPorts);
    // The new hour's records: one per port, for the next slot, with the meter in 0.1 Ah.
    const int first = before.memoryPosition();
    for (int i = 0; i < kPorts; ++i) {
        EXPECT_EQ(m.memoryWord(first + 4 * i) >> 11, ports[size_t(i)]);
        EXPECT_EQ(m.memoryWord(first + 4 * i) & 2047, before.infoWord(10) + 1);
    }
}

TEST(DemoLogger, CurrentsMoveAndNamesStayAsTimePasses)
{
    LoggerModel m = LoggerModel::demo();
    const std::vector<int> ports = sensorPorts(m);
    uint8_t block[64] = {};
    std::memcpy(block + 2, "Boiler    ", 10);
    m.writeNameBlock(1, block); // port 1's name slot
    int moved = 0;
    for (int step = 0; step < 5; ++step) {
        const LoggerModel before = m;
        m.advance(5);
        for (int p : ports)
            moved += m.infoWord(16 + 8 * (p - 1) + 2) != before.infoWord(16 + 8 * (p - 1) + 2) ? 1 : 0;
    }
    EXPECT_GT(moved, 0);
    m.advance(24 * 3600);
    // Block 1 begins at byte 64 of the memory, and the name follows its first two bytes. The
    // length is explicit because the ten characters were copied without a terminator.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(m.memory().data()) + 64 + 2, 10), "Boiler    ");
}

TEST(DemoLogger, TheMemoryFillsAndStopsWithoutOverwriting)
{
    LoggerModel m = LoggerModel::demo();
    m.advance(3600.0 * 2000);
    EXPECT_LE(m.memoryPosition(), LoggerProtocol::kMemoryEnd);
    // Less than one hour's 40 bytes may remain free, so logging has not stopped while a complete
    // set of records would still fit.
    EXPECT_GT(m.memoryPosition(), LoggerProtocol::kMemoryEnd - 4 * kPorts);
    EXPECT_EQ(m.infoWord(10), LoggerProtocol::kMaxSlot);
}

TEST(DemoLogger, SimulatedUsbLoggerLivesAtItsSpeed)
{
    const auto positionAfterPoll = [](SimulatedHidLibrary& hid) {
        hid.WriteEx(LoggerProtocol::kUsbIds[0].vendor, LoggerProtocol::kUsbIds[0].product,
                    question(LoggerProtocol::kInfo0));
        return hid.model().memoryPosition();
    };
    SimulatedHidLibrary frozen(LoggerModel::demo());
    SimulatedHidLibrary living(LoggerModel::demo());
    frozen.Connect({});
    living.Connect({});
    frozen.setSpeed(0);
    living.setSpeed(3600 * 50); // an hour every 20 ms
    const int start = positionAfterPoll(living);
    EXPECT_TRUE(pumpUntil([&] { return positionAfterPoll(living) > start; }));
    // Read last, after the other logger has gained at least an hour, so enough real time has
    // passed for a clock that runs at speed 0 to show.
    EXPECT_EQ(positionAfterPoll(frozen), LoggerModel::demo().memoryPosition());
}

TEST(DemoLogger, SpeedComesFromTheEnvironment)
{
    // A null value stands for an unset variable. Negative or non-numeric text falls back to 60,
    // while 0 is a valid speed and must not be mistaken for a missing one.
    const struct {
        const char* value;
        double speed;
    } cases[] = {{nullptr, 60}, {"0", 0}, {"3600", 3600}, {"0.5", 0.5}, {"-1", 60}, {"fast", 60}, {"", 60}};
    for (const auto& c : cases) {
        if (c.value)
            qputenv("ORVA_SIM_SPEED", c.value);
        else
            qunsetenv("ORVA_SIM_SPEED");
        EXPECT_DOUBLE_EQ(SimulatedHidLibrary::speedFromEnvironment(), c.speed) << (c.value ? c.value : "unset");
    }
    qunsetenv("ORVA_SIM_SPEED");
}
