/*
 * Checks a simulated logger through its public calls: most tests build one from a seed, port count
 * and hour count, then read its information words and 64-byte memory blocks back or put USB and
 * serial questions to it. The layout they rely on is common to all: names lie below byte 512,
 * records start at 512, and each port has eight information bytes starting at 16. Questions that
 * set the clock, reset or write names change the model, so such tests read the earlier values
 * first or depend on the order of their cases.
 */
#include "files/DownloadFileWriter.h"
#include "sim/LoggerModel.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <map>

namespace {

// Byte 0 stays zero and the address goes into bytes 1 and 2, high byte first. Bytes from 3 on are
// zero until a test fills in parameters.
LoggerModel::Report usbQuestion(int high, int low)
{
    LoggerModel::Report report{};
    report[1] = uint8_t(high);
    report[2] = uint8_t(low);
    return report;
}

bool sameExceptClock(const LoggerModel& a, const LoggerModel& b)
{
    // Words are two bytes wide, hence the step of 2. Word 4 is the clock and is left out, so two
    // loggers differing only in the time still count as the same.
    for (int k = 0; k < LoggerProtocol::kInfoSize; k += 2)
        if (k != 4 && a.infoWord(k) != b.infoWord(k))
            return false;
    return a.memory() == b.memory();
}

}

TEST(LoggerModel, ASeedAlwaysGivesTheSameLogger)
{
    const LoggerModel first = LoggerModel::generate({7, 12, 100});
    EXPECT_TRUE(sameExceptClock(first, LoggerModel::generate({7, 12, 100})));
    EXPECT_FALSE(sameExceptClock(first, LoggerModel::generate({8, 12, 100})));
}

// The records, the memory position, the hours and the per-port words agree with each other,
// so that a download of this logger shows in the file views.
TEST(LoggerModel, GeneratedMemoryIsAConsistentRecording)
{
    const LoggerModel::Shape shape{3, 10, 157};
    const LoggerModel model = LoggerModel::generate(shape);
    // One four-byte record per port and hour from byte 512: here 512 + 4 * 10 * 157 = 6792.
    EXPECT_EQ(model.memoryPosition(), 512 + 4 * shape.ports * shape.hours);
    EXPECT_EQ(model.infoWord(10), shape.hours);
    EXPECT_NE(model.infoWord(0), 0);

    std::map<int, int> lastMeter; // port -> meter of its latest record
    std::map<int, int> lastSlot;
    for (int a = 512; a < model.memoryPosition(); a += 4) {
        // The first word of a record packs the port into the top 5 bits and the hour slot into the
        // low 11. Port 3 in slot 157 is 3 * 2048 + 157 = 6301, and 6301 >> 11 gives 3 back. The
        // second word is the meter.
        const int port = model.memoryWord(a) >> 11;
        const int slot = model.memoryWord(a) & 2047;
        const int meter = model.memoryWord(a + 2);
        ASSERT_GE(port, 1);
        ASSERT_LE(port, 30);
        ASSERT_GE(slot, 1);
        ASSERT_LE(slot, shape.hours);
        // Records of different ports may be interleaved, so each is compared with the previous one
        // of its own port: slots run without gaps and the meter never falls.
        if (lastMeter.count(port)) {
            EXPECT_EQ(slot, lastSlot[port] + 1) << "port " << port;
            EXPECT_GE(meter, lastMeter[port]) << "port " << port << " slot " << slot;
        }
        lastMeter[port] = meter;
        lastSlot[port] = slot;
    }
    // With the record count checked above, this means every port has exactly one record for each
    // hour, from slot 1 to the last.
    EXPECT_EQ(int(lastMeter.size()), shape.ports);
    EXPECT_EQ(model.memoryWord(model.memoryPosition()), 0);

    for (int port = 1; port <= 30; ++port) {
        const int base = 16 + 8 * (port - 1);
        // Names are 10 bytes at offset 2 of 16-byte slots: port 1 at byte 34, port 30 at 498 to
        // 507, just below the first record.
        const QByteArray name(reinterpret_cast<const char*>(model.memory().data()) + 16 * (port + 1) + 2, 10);
        if (!lastMeter.count(port)) {
            EXPECT_EQ(model.infoWord(base), 0) << "port " << port;
            EXPECT_EQ(name, QByteArray(10, ' ')) << "port " << port;
            continue;
        }
        EXPECT_NE(model.infoWord(base), 0) << "port " << port;
        EXPECT_NE(name.trimmed(), QByteArray()) << "port " << port;
        // The total is split at 10000: words 12 and 345 make 120345. The meter counts hundreds of
        // these, so it would be 1203. A low word below 10000 keeps the split unique.
        const int totalMilliampHours = model.infoWord(base + 4) * 10000 + model.infoWord(base + 6);
        EXPECT_EQ(totalMilliampHours / 100, lastMeter[port]) << "port " << port;
        EXPECT_LT(model.infoWord(base + 6), 10000);
    }
}

TEST(LoggerModel, AFullRecordingStopsAtTheEndOfTheMemory)
{
    const LoggerModel model = LoggerModel::generate({1, 30, 2047});
    EXPECT_LE(model.memoryPosition(), LoggerProtocol::kMemoryEnd);
    // 30 ports for 2047 hours would need 245640 bytes, far more than there are. The recording must
    // end with less than one hour of records, 120 bytes, left over, while the hours word still
    // tells all 2047.
    EXPECT_GT(model.memoryPosition(), LoggerProtocol::kMemoryEnd - 4 * 30);
    EXPECT_EQ(model.memoryWord(65500), 0);
    EXPECT_EQ(model.infoWord(10), 2047);
}

TEST(LoggerModel, UsbQuestionsAreAnsweredByAddress)
{
    LoggerModel model = LoggerModel::generate({5, 30, 20});
    struct Case {
        int high, low;
        LoggerModel::Payload expected;
    };
    // The expected answer to 252/1: four zero bytes, then the high word of each port's total, two
    // bytes each. Port 30 fills bytes 62 and 63, the last of the payload.
    LoggerModel::Payload live{};
    for (int i = 0; i < 30; ++i) {
        live[size_t(4 + 2 * i)] = model.info()[size_t(20 + 8 * i)];
        live[size_t(5 + 2 * i)] = model.info()[size_t(21 + 8 * i)];
    }
    // Below 250 the address is a block number, high * 256 + low: 3/255 is block 1023, the last of
    // the memory, and 4/0 is block 1024, just past it, which is answered with zeros.
    const Case cases[] = {
        {250, 1, model.informationAnswer(1)}, {250, 3, model.informationAnswer(3)},
        {0, 5, model.memoryBlock(5)},         {3, 255, model.memoryBlock(1023)},
        {4, 0, LoggerModel::Payload{}},       {252, 1, live},
    };
    for (const Case& c : cases) {
        const auto answer = model.answerUsb(usbQuestion(c.high, c.low));
        ASSERT_TRUE(answer) << c.high << "/" << c.low;
        EXPECT_EQ(*answer, c.expected) << c.high << "/" << c.low;
    }
    // Information answer 3 ends with the words of port 30.
    EXPECT_EQ(model.informationAnswer(3)[56], model.info()[248]);
}

TEST(LoggerModel, UsbSetClockTakesClockDayAndUnit)
{
    LoggerModel model;
    LoggerModel::Report report = usbQuestion(253, 1);
    report[3] = 0x01, report[4] = 0xC8; // hundredths
    // High byte first: 0x0E10 is 3600 steps of ten seconds, 36000 seconds in all.
    report[5] = 0x0E, report[6] = 0x10; // 3600 steps: 10:00
    report[7] = 0xA8, report[8] = 0xF5; // day 43253
    report[9] = 2;
    const auto answer = model.answerUsb(report);
    ASSERT_TRUE(answer);
    EXPECT_EQ(model.clockSteps(), 3600);
    EXPECT_EQ(model.dayCount(), 43253);
    EXPECT_EQ(model.unitCode(), 2);
    EXPECT_EQ((*answer)[0] * 256 + (*answer)[1], 3600);
    EXPECT_EQ((*answer)[2] * 256 + (*answer)[3], 43253);
    // The clock set must also appear in information bytes 4 and 5, the word sameExceptClock skips.
    EXPECT_EQ(model.informationAnswer(0)[4] * 256 + model.informationAnswer(0)[5], 3600);
}

// A reset (asked by the PC) and a restart (the logger's own) both empty the recording; each
// counts itself in its own word.
TEST(LoggerModel, ResetAndRestartEmptyTheRecordingAndCountThemselves)
{
    struct Case {
        const char* name;
        std::function<void(LoggerModel&)> act;
        int countedWord, otherWord;
    };
    // Word 12 counts resets and word 2 restarts; swapping the two columns checks that neither
    // action touches the other's count.
    const Case cases[] = {
        {"reset", [](LoggerModel& m) { ASSERT_TRUE(m.answerUsb(usbQuestion(253, 3))); }, 12, 2},
        {"restart", [](LoggerModel& m) { m.restart(); }, 2, 12},
    };
    for (const Case& c : cases) {
        LoggerModel model = LoggerModel::generate({2, 4, 50});
        const int counted = model.infoWord(c.countedWord);
        const int other = model.infoWord(c.otherWord);
        const auto nameBlock = model.memoryBlock(2);
        c.act(model);
        EXPECT_EQ(model.memoryPosition(), 512) << c.name;
        EXPECT_EQ(model.infoWord(10), 0) << c.name;
        EXPECT_EQ(model.infoWord(c.countedWord), counted + 1) << c.name;
        EXPECT_EQ(model.infoWord(c.otherWord), other) << c.name;
        // Block 8 starts at byte 512, where the first record was. Block 2 lies in the name area
        // and must survive.
        EXPECT_EQ(model.memoryBlock(8), LoggerModel::Payload{}) << c.name;
        EXPECT_EQ(model.memoryBlock(2), nameBlock) << c.name;
    }
}

// A name block written by the PC: the four 10-character slots replace the names; the bytes
// between them are whatever the PC's buffer held and leave the memory alone.
TEST(LoggerModel, NameBlockWritesChangeOnlyTheNames)
{
    LoggerModel model = LoggerModel::generate({4, 30, 10});
    const auto before = model.memoryBlock(2);
    LoggerModel::Report report{};
    // A filler that differs from the names, so that any byte copied from between the slots shows
    // up below.
    report.fill(0xEE);
    report[0] = 0;
    report[1] = 0;
    report[2] = 2;
    const char* names[] = {"Port seven", "Eight     ", "Nine      ", "Ten       "};
    // The payload of a write starts at report byte 3 but the name at byte 2 of its slot in memory.
    // Each text is exactly 10 characters, as copy_n takes 10 whatever the length.
    for (int slot = 0; slot < 4; ++slot)
        std::copy_n(names[slot], 10, report.begin() + 16 * slot + 3);
    EXPECT_FALSE(model.answerUsb(report));

    const auto after = model.memoryBlock(2);
    for (int i = 0; i < 64; ++i) {
        // Bytes 2 to 11 of each 16 are the name: i = 18 is the first character of the second name,
        // while 12 to 17 keep their old values.
        const bool inName = (i % 16) >= 2 && (i % 16) <= 11;
        const uint8_t expected = inName ? uint8_t(names[i / 16][i % 16 - 2]) : before[size_t(i)];
        EXPECT_EQ(after[size_t(i)], expected) << i;
    }
    // Port 7 is the first slot of block 2: memory bytes 130..139.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(model.memory().data()) + 34 + 16 * 6, 10), "Port seven");
}

TEST(LoggerModel, SerialAnswersHaveTheLengthsOfTheirFrames)
{
    LoggerModel model = LoggerModel::generate({});
    struct Case {
        int high, low, parameter;
        int size; // 0: no answer
    };
    // All cases run on one model, and the 1234 sent with 253/1 is the clock checked after the
    // loop; the reset that follows it must leave the clock alone.
    const Case cases[] = {
        {250, 0, 32, 64}, {250, 1, 32, 64}, {250, 2, 32, 0}, {252, 0, 32, 0},
        {0, 0, 32, 64},   {3, 255, 32, 64}, {253, 1, 1234, 6}, {253, 3, 0, 6},
    };
    for (const Case& c : cases) {
        const auto answer = model.answerSerial(c.high, c.low, c.parameter);
        EXPECT_EQ(answer ? int(answer->size()) : 0, c.size) << c.high << "/" << c.low;
    }
    EXPECT_EQ(model.clockSteps(), 1234);
    const auto block = model.answerSerial(0, 9, 32);
    const auto expected = model.memoryBlock(9);
    EXPECT_EQ(*block, QByteArray(reinterpret_cast<const char*>(expected.data()), 64));
}

// A download file of a logger loads back into the same memory and information words.
TEST(LoggerModel, LoadsTheLoggerOfADownloadFile)
{
    const LoggerModel original = LoggerModel::generate({9, 14, 300});
    LoggerState state;
    std::copy(original.info().begin(), original.info().end(), state.InfoBytes.begin());
    std::copy(original.memory().begin(), original.memory().end(), state.MemoryImage.begin());
    // The state holds the port totals as numbers besides the raw information bytes, so both are
    // filled from the same words to agree.
    for (int i = 0; i < 30; ++i) {
        state.PortTotalHigh[size_t(i)] = original.infoWord(20 + 8 * i);
        state.PortTotalLow[size_t(i)] = original.infoWord(22 + 8 * i);
    }
    const LoggerModel loaded = LoggerModel::fromDownloadText(DownloadFileWriter::fileText(state, {}));
    EXPECT_EQ(loaded.memory(), original.memory());
    // Word 4, the clock, is not among the words compared.
    for (int k : {0, 2, 6, 8, 10, 12, 14})
        EXPECT_EQ(loaded.infoWord(k), original.infoWord(k)) << k;
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(loaded.infoWord(16 + 8 * i), original.infoWord(16 + 8 * i)) << i;
        EXPECT_EQ(loaded.infoWord(20 + 8 * i), original.infoWord(20 + 8 * i)) << i;
        EXPECT_EQ(loaded.infoWord(22 + 8 * i), original.infoWord(22 + 8 * i)) << i;
    }
}

TEST(LoggerModel, AFileThatCannotServeAsImageIsNamedWithTheReason)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath(QStringLiteral("pipe.CSV"));
    // Nothing ever opens the writing end, so a plain blocking open for reading would hang the test
    // here.
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    struct Case {
        QString path;
        QString reason;
    };
    const Case cases[] = {
        {dir.filePath(QStringLiteral("missing.CSV")), QStringLiteral("No such file or directory")},
        {dir.path(), QStringLiteral("it is a folder")},
        {fifo, QStringLiteral("it is not a regular file")}, // refused at once, never waited on
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a reason left from the case before cannot pass for this one.
        QString error;
        EXPECT_FALSE(LoggerModel::fromDownloadFile(c.path, &error).has_value()) << c.path.toStdString();
        EXPECT_EQ(error, c.reason) << c.path.toStdString();
    }
}
