/*
 * Turns questions into bytes and bytes into answers for the two transports. A serial question ends
 * in a CRC over its first six bytes, and a serial frame becomes an answer only when its length,
 * count byte and CRC agree. A USB question is written into the caller's buffer without a CRC.
 * Nothing is kept between calls; clock values and display unit come in as arguments.
 */
#include "Packets.h"

#include "common/DateNumber.h"
#include "common/NumberText.h"

namespace Packets {

uint16_t CalcCrc(const uint8_t* bytes, size_t size)
{
    uint16_t c = 0xFFFF;
    for (size_t i = 0; i < size; ++i) {
        c ^= bytes[i];
        // Bits are taken lowest first, so the polynomial 0x8005 is used in its mirrored form
        // 0xA001.
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) ? uint16_t((c >> 1) ^ 0xA001) : uint16_t(c >> 1);
    }
    return c;
}

uint16_t CalcCrc(const QByteArray& frame)
{
    return CalcCrc(reinterpret_cast<const uint8_t*>(frame.constData()), size_t(frame.size()));
}

QByteArray serialQuestion(int high, int low, int parameter)
{
    QByteArray frame(8, '\0');
    frame[0] = char(1);
    frame[1] = char(3);
    frame[2] = char(high & 0xFF);
    frame[3] = char(low & 0xFF);
    frame[4] = char((parameter >> 8) & 0xFF);
    frame[5] = char(parameter & 0xFF);
    const uint16_t crc = CalcCrc(reinterpret_cast<const uint8_t*>(frame.constData()), 6);
    frame[6] = char(crc & 0xFF);
    frame[7] = char(crc >> 8);
    return frame;
}

QByteArray serialAnswer(int high, int low, const QByteArray& data)
{
    QByteArray frame;
    frame.reserve(data.size() + 7);
    frame.append(char(1)).append(char(3)).append(char(data.size() + 2));
    frame.append(char(high)).append(char(low)).append(data);
    const uint16_t crc = CalcCrc(frame);
    frame.append(char(crc & 0xFF)).append(char(crc >> 8));
    return frame;
}

std::optional<SerialAnswer> parseSerialAnswer(const QByteArray& frame)
{
    const int size = int(frame.size());
    // The length test comes first because it guarantees that frame[2] exists. A 71-byte frame must
    // then hold 66 in its count byte, a 13-byte one 8.
    if (!acceptedLength(size) || uint8_t(frame[2]) + 5 != size || CalcCrc(frame) != 0)
        return std::nullopt;
    SerialAnswer answer;
    answer.function = uint8_t(frame[1]);
    answer.address = uint8_t(frame[3]) * 256 + uint8_t(frame[4]);
    // Leaves out the five leading bytes and the two CRC bytes: 71 gives 64, 13 gives 6.
    answer.payload = frame.mid(5, size - 7);
    return answer;
}

int serialParameter(int high, int low, int loggerClock)
{
    if (high == LoggerProtocol::kCommandHigh && low == LoggerProtocol::kSetClockLow)
        return loggerClock;
    if (high == LoggerProtocol::kCommandHigh && low == LoggerProtocol::kResetLow)
        return 0;
    return LoggerProtocol::kBlockSize / 2; // words
}

ClockFields clockFields(const QDateTime& now)
{
    const qint64 ms = now.time().msecsSinceStartOfDay();
    ClockFields fields;
    // 12345 ms gives 1234.5, rounded to the even 1234 and so 234; the clock step below truncates
    // to 1.
    fields.hundredths = int(NumberText::roundHalfEven(double(ms) / 10.0) % 1000);
    fields.loggerClock = int(ms / 10000);
    fields.loggerDay = int(NumberText::roundHalfEven(DateNumber::fromDateTime(now)));
    return fields;
}

int unitCode(DisplayUnit unit)
{
    if (unit == DisplayUnit::Current)
        return 1;
    if (unit == DisplayUnit::ApparentPower)
        return 2;
    return 3;
}

void fillUsbQuestion(HidBuffer& packet, int high, int low, const ClockFields& clock, DisplayUnit unit)
{
    packet[0] = 0;
    packet[1] = uint8_t(high);
    packet[2] = uint8_t(low);
    packet[3] = 0;
    if (high != LoggerProtocol::kCommandHigh || low != LoggerProtocol::kSetClockLow)
        return;
    // Replaces the 0 set above. The field stays below 1000, so 999 goes out as 3, 231.
    packet[3] = uint8_t(clock.hundredths >> 8);
    packet[4] = uint8_t(clock.hundredths);
    packet[5] = uint8_t(clock.loggerClock >> 8);
    packet[6] = uint8_t(clock.loggerClock);
    packet[7] = uint8_t(clock.loggerDay >> 8);
    packet[8] = uint8_t(clock.loggerDay);
    packet[9] = uint8_t(unitCode(unit));
}

}
