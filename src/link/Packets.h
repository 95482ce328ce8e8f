#pragma once
#include "SerialAnswer.h"
#include "common/DisplayUnit.h"
#include "hid/HidLibrary.h"

#include <QByteArray>
#include <QDateTime>
#include <cstdint>
#include <optional>

// Question and answer bytes of both transports, and the Modbus checksum.
namespace Packets {
constexpr int kSerialFrameLong = LoggerProtocol::kBlockSize + 7; // 71: a block
constexpr int kSerialFrameShort = 13; // command answers

// CRC-16/MODBUS. Over a frame including its CRC bytes (low byte first) it gives 0.
uint16_t CalcCrc(const uint8_t* bytes, size_t size);
uint16_t CalcCrc(const QByteArray& frame);

// The 8-byte serial read request: 1, 3, H, L, parameter (high byte first), CRC (low first).
QByteArray serialQuestion(int high, int low, int parameter);
// A serial answer as the logger sends it: 1, 3, N, H, L, data, CRC (low first), where N is
// the data's length + 2 (for the simulated logger, tests and benchmarks).
QByteArray serialAnswer(int high, int low, const QByteArray& data);

// The answer in a frame of an accepted length whose count byte fits its length and whose
// CRC checks; nothing for any other bytes.
std::optional<SerialAnswer> parseSerialAnswer(const QByteArray& frame);

// The parameter of a serial question: the clock for set-clock, 0 for reset, else 32 words.
int serialParameter(int high, int low, int loggerClock);

// The USB set-clock fields, from the PC's date and time.
struct ClockFields {
    int hundredths = 0;  // (seconds since midnight * 100, rounded) mod 1000
    int loggerClock = 0; // whole 10-second steps since midnight
    int loggerDay = 0;   // day count since 1899-12-30, rounded halves to even
};
ClockFields clockFields(const QDateTime& now);

// Display unit byte of the set-clock report: Current 1, Apparent Power 2, otherwise 3.
int unitCode(DisplayUnit unit);

// Fills QuestionPacket for the question H, L: report ID 0, H, L, 0; the set-clock question
// also carries the clock fields and the unit code. Other bytes keep what they held.
void fillUsbQuestion(HidBuffer& packet, int high, int low, const ClockFields& clock, DisplayUnit unit);

// True for the two answer lengths a serial frame may have.
inline bool acceptedLength(int n) { return n == kSerialFrameShort || n == kSerialFrameLong; }
}
