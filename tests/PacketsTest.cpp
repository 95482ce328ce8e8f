/*
 * Checks the byte layouts exchanged with the logger over the serial line and over USB: checksums,
 * questions, answers, clock fields and unit codes. Most expected values are written out as literal
 * bytes or numbers, so a changed layout shows here even if building and parsing change together.
 * Serial answers start as intact frames from answerFrame() and are then altered by hand. The USB
 * tests pass clock fields to fillUsbQuestion() with a buffer prefilled with a marker byte, which
 * shows where its writing stops.
 */
#include "link/Packets.h"
#include "support/LinkFakes.h"

#include <gtest/gtest.h>

namespace {

QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

TEST(Packets, CrcCheckValue)
{
    // 0x4B37 is the well-known check value of CRC-16/MODBUS for these nine digits; empty input
    // gives back the start value 0xFFFF.
    EXPECT_EQ(Packets::CalcCrc(QByteArray("123456789")), 0x4B37);
    EXPECT_EQ(Packets::CalcCrc(QByteArray()), 0xFFFF);
}

TEST(Packets, SerialQuestionFrames)
{
    struct Case {
        int high, low, parameter;
        const char* frame;
    };
    // In the first frame 250 is FA and 32 is 0020, high byte first; the last two bytes are the
    // CRC.
    const Case cases[] = {
        {250, 0, 32, "0103FA00002074CA"},
        {250, 1, 32, "0103FA010020250A"},
        {253, 3, 0, "0103FD0300008466"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Packets::serialQuestion(c.high, c.low, c.parameter).toHex().toUpper(), QByteArray(c.frame)) << c.frame;
}

TEST(Packets, SerialParameterByQuestion)
{
    // Question 253/1 carries the clock value and 253/3 sends 0; the others ask for 32 registers of
    // two bytes, which is one 64-byte block.
    EXPECT_EQ(Packets::serialParameter(253, 1, 3600), 3600);
    EXPECT_EQ(Packets::serialParameter(253, 3, 3600), 0);
    EXPECT_EQ(Packets::serialParameter(250, 0, 3600), 32);
    EXPECT_EQ(Packets::serialParameter(0, 7, 3600), 32);
}

TEST(Packets, IntactFrameChecksToZeroAndEveryBitFlipIsSeen)
{
    QByteArray data(64, '\0');
    for (int i = 0; i < 64; ++i)
        data[i] = char(i * 7);
    for (const QByteArray& frame : {answerFrame(0, 9, data), answerFrame(253, 1, hex("0E10A8F50000"))}) {
        // A checksum run over a frame and its own CRC ends at zero. The flips below prove nothing
        // unless this holds first, hence the ASSERT.
        ASSERT_EQ(Packets::CalcCrc(frame), 0);
        for (int byte = 0; byte < frame.size(); ++byte)
            for (int bit = 0; bit < 8; ++bit) {
                // A fresh copy for each flip keeps exactly one bit wrong; the CRC bytes get their
                // turn too.
                QByteArray bad = frame;
                bad[byte] = char(bad[byte] ^ (1 << bit));
                EXPECT_NE(Packets::CalcCrc(bad), 0) << byte << ":" << bit;
            }
    }
}

TEST(Packets, SerialAnswerIsParsedIntoFunctionAddressAndPayload)
{
    QByteArray block(64, '\0');
    for (int i = 0; i < 64; ++i)
        block[i] = char(200 - i);
    const QByteArray clock = hex("0E10A8F50000");
    QByteArray otherFunction = answerFrame(250, 1, block);
    otherFunction[1] = char(4);
    // The changed function byte spoils the CRC, so it is computed again over the first 69 of the
    // 71 bytes and stored low byte first. Otherwise the frame would be refused for its checksum.
    const uint16_t crc = Packets::CalcCrc(reinterpret_cast<const uint8_t*>(otherFunction.constData()), 69);
    otherFunction[69] = char(crc & 0xFF);
    otherFunction[70] = char(crc >> 8);
    QByteArray wrongCount = answerFrame(0, 9, block);
    wrongCount[2] = char(67);
    QByteArray badCrc = answerFrame(0, 9, block);
    badCrc[70] = char(badCrc[70] ^ 1);
    struct Case {
        const char* name;
        QByteArray frame;
        bool valid;
        int function, address;
        QByteArray payload;
    };
    // The address is high * 256 + low, so 3 and 255 give 1023. A frame holds 7 bytes besides its
    // payload: 64 make 71, and the 6 of a command answer make 13.
    const Case cases[] = {
        {"memory block", answerFrame(3, 255, block), true, 3, 1023, block},
        {"information block", answerFrame(250, 1, block), true, 3, 64001, block},
        {"command answer", answerFrame(253, 1, clock), true, 3, 64769, clock},
        {"function byte kept", otherFunction, true, 4, 64001, block},
        {"count byte not fitting the length", wrongCount, false, 0, 0, {}},
        {"CRC wrong", badCrc, false, 0, 0, {}},
        {"a length other than 13 and 71", answerFrame(0, 9, QByteArray(10, 'x')), false, 0, 0, {}},
        {"empty", QByteArray(), false, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<SerialAnswer> answer = Packets::parseSerialAnswer(c.frame);
        ASSERT_EQ(answer.has_value(), c.valid);
        if (!answer)
            continue;
        EXPECT_EQ(answer->function, c.function);
        EXPECT_EQ(answer->address, c.address);
        EXPECT_EQ(answer->high() * 256 + answer->low(), c.address);
        EXPECT_EQ(answer->payload.toHex(), c.payload.toHex());
        EXPECT_EQ(answer->carriesBlock(), c.payload.size() == 64);
    }
}

TEST(Packets, ClockFields)
{
    struct Case {
        QDateTime at;
        int hundredths, loggerClock, loggerDay;
    };
    // loggerClock counts whole ten-second steps since midnight and hundredths holds the rest:
    // 23:59:59.990 gives 8639 and 999. The day number is rounded to the nearest day, so 13:00
    // (43252.54) already gives 43253.
    const Case cases[] = {
        {QDateTime(QDate(2018, 6, 1), QTime(13, 0)), 0, 4680, 43253},
        {QDateTime(QDate(2018, 6, 1), QTime(11, 0)), 0, 3960, 43252},
        {QDateTime(QDate(2018, 6, 1), QTime(10, 0, 4, 560)), 456, 3600, 43252},
        // Milliseconds between hundredths round to the nearer one, not down.
        {QDateTime(QDate(2018, 6, 1), QTime(10, 0, 4, 567)), 457, 3600, 43252},
        {QDateTime(QDate(2018, 6, 1), QTime(10, 0, 4, 563)), 456, 3600, 43252},
        {QDateTime(QDate(2018, 6, 1), QTime(23, 59, 59, 990)), 999, 8639, 43253},
    };
    for (const Case& c : cases) {
        const Packets::ClockFields f = Packets::clockFields(c.at);
        EXPECT_EQ(f.hundredths, c.hundredths) << c.at.toString().toStdString();
        EXPECT_EQ(f.loggerClock, c.loggerClock);
        EXPECT_EQ(f.loggerDay, c.loggerDay);
    }
}

TEST(Packets, UsbSetClockReportBytes)
{
    HidBuffer packet{};
    packet.fill(0xEE);
    const Packets::ClockFields f = Packets::clockFields(QDateTime(QDate(2018, 6, 1), QTime(10, 0, 4, 560)));
    Packets::fillUsbQuestion(packet, 253, 1, f, DisplayUnit::ApparentPower);
    // 456 is 0x01C8 and 3600 is 0x0E10, high bytes first, then the day and the unit code. The
    // closing 0xEE is the marker: byte 10 must stay unwritten.
    const uint8_t expected[] = {0, 253, 1, 0x01, 0xC8, 0x0E, 0x10, 43252 >> 8, 43252 & 0xFF, 2, 0xEE};
    for (size_t i = 0; i < sizeof expected; ++i)
        EXPECT_EQ(packet[i], expected[i]) << i;
}

TEST(Packets, UsbQuestionKeepsTheRestOfTheBuffer)
{
    HidBuffer packet{};
    packet.fill(0x55);
    // This question carries neither clock nor unit, so writing must stop after byte 3.
    Packets::fillUsbQuestion(packet, 0, 9, {}, DisplayUnit::Current);
    EXPECT_EQ(packet[0], 0);
    EXPECT_EQ(packet[1], 0);
    EXPECT_EQ(packet[2], 9);
    EXPECT_EQ(packet[3], 0);
    EXPECT_EQ(packet[4], 0x55);
    EXPECT_EQ(packet[64], 0x55);
}

TEST(Packets, UnitCodes)
{
    // Power and Currency share code 3, so a code cannot be turned back into one unit.
    EXPECT_EQ(Packets::unitCode(DisplayUnit::Current), 1);
    EXPECT_EQ(Packets::unitCode(DisplayUnit::ApparentPower), 2);
    EXPECT_EQ(Packets::unitCode(DisplayUnit::Power), 3);
    EXPECT_EQ(Packets::unitCode(DisplayUnit::Currency), 3);
}

}
