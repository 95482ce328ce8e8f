/*
 * Holds the logger's information area and memory as byte images and answers questions about them,
 * framed for USB or for the serial line. Both entries decode an address, carry out a clock setting
 * or reset if it asks for one, and copy the answer out of the images; USB can also write names.
 * Words are stored high byte first and addressed by byte offset. The clock is not ticked: it is
 * worked out from a start value and the time elapsed whenever it is needed.
 */
#include "LoggerModel.h"

#include "common/DateNumber.h"

#include <QDateTime>
#include <cmath>

using namespace LoggerProtocol;

namespace {

// A day in steps of ten seconds: 24 * 60 * 6.
constexpr int kStepsPerDay = 8640;
constexpr int kLiveWordTables = 3; // currents, total high parts, total low parts

int todaysSteps()
{
    return QTime::currentTime().msecsSinceStartOfDay() / 10000;
}

int todaysDayCount()
{
    return int(std::lround(DateNumber::fromDateTime(QDateTime::currentDateTime())));
}

void putWord(uint8_t* bytes, int value)
{
    // 300 is stored as 1, 44; bits above the low 16 are cut off.
    bytes[0] = uint8_t((value >> 8) & 0xFF);
    bytes[1] = uint8_t(value & 0xFF);
}

}

LoggerModel::LoggerModel()
    : clockSetAt(std::chrono::steady_clock::now()), clockAtSet(todaysSteps()), loggerDay(todaysDayCount())
{
    refreshClockWord();
}

int LoggerModel::infoWord(int offset) const
{
    // Both bytes must lie inside the area; a word outside it reads as 0, and writing one does
    // nothing.
    if (offset < 0 || offset + 1 >= kInfoSize)
        return 0;
    return infoBytes[size_t(offset)] * 256 + infoBytes[size_t(offset) + 1];
}

int LoggerModel::memoryWord(int offset) const
{
    if (offset < 0 || offset + 1 >= kMemorySize)
        return 0;
    return memoryBytes[size_t(offset)] * 256 + memoryBytes[size_t(offset) + 1];
}

void LoggerModel::setInfoWord(int offset, int value)
{
    if (offset >= 0 && offset + 1 < kInfoSize)
        putWord(infoBytes.data() + offset, value);
}

void LoggerModel::setMemoryWord(int offset, int value)
{
    if (offset >= 0 && offset + 1 < kMemorySize)
        putWord(memoryBytes.data() + offset, value);
}

int LoggerModel::clockSteps() const
{
    // The steady clock keeps the logger's time independent of changes to the PC's clock.
    const auto elapsed = std::chrono::steady_clock::now() - clockSetAt;
    const auto steps = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count() / 10;
    // Wraps at midnight: set to 8630, it shows 15 after 250 s, since 8630 + 25 = 8655.
    return int((clockAtSet + steps) % kStepsPerDay);
}

void LoggerModel::setClock(int tenSecondSteps, std::optional<int> day)
{
    // % keeps the sign in C++, so the second round brings negative steps into the day: -10 becomes
    // 8630, and 8640 becomes 0.
    clockAtSet = ((tenSecondSteps % kStepsPerDay) + kStepsPerDay) % kStepsPerDay;
    clockSetAt = std::chrono::steady_clock::now();
    if (day)
        loggerDay = *day;
    refreshClockWord();
}

void LoggerModel::refreshClockWord()
{
    // Only a snapshot; informationAnswer puts the current time into its copy.
    setInfoWord(4, clockSteps());
}

void LoggerModel::emptyRecordArea()
{
    std::fill(memoryBytes.begin() + kRecordStart, memoryBytes.end(), uint8_t(0));
    setInfoWord(8, kRecordStart);
    setInfoWord(10, 0);
}

void LoggerModel::reset()
{
    // A reset starts a new recording: the record area is emptied, names and totals stay.
    emptyRecordArea();
    // Resets are counted here and restarts in word 2, each going from 65535 back to 0, so a reader
    // can tell which of the two emptied the records.
    setInfoWord(12, (infoWord(12) + 1) & 0xFFFF);
}

void LoggerModel::restart()
{
    emptyRecordArea();
    setInfoWord(2, (infoWord(2) + 1) & 0xFFFF);
}

void LoggerModel::writeNameBlock(int block, const uint8_t* blockBytes)
{
    if (block < 0 || block >= kNameBlocks)
        return;
    // Only the four 10-character name slots are taken; the rest of the report is whatever the
    // PC's buffer held.
    for (int slot = 0; slot < 4; ++slot) {
        // The slots start at bytes 2, 18, 34 and 50, at the same place in the report as in memory;
        // bytes 0 and 1 of the report are the address and are not stored.
        const int offset = 16 * slot + 2;
        std::copy_n(blockBytes + offset, 10, memoryBytes.begin() + kBlockSize * block + offset);
    }
}

LoggerModel::Payload LoggerModel::informationAnswer(int index) const
{
    Payload payload{};
    if (index >= 0 && index < kInfoSize / kBlockSize)
        std::copy_n(infoBytes.begin() + kBlockSize * index, kBlockSize, payload.begin());
    if (index == 0)
        putWord(payload.data() + 4, clockSteps()); // the clock word runs on
    return payload;
}

LoggerModel::Payload LoggerModel::memoryBlock(int block) const
{
    Payload payload{};
    if (block >= 0 && block < kMemorySize / kBlockSize)
        std::copy_n(memoryBytes.begin() + kBlockSize * block, kBlockSize, payload.begin());
    return payload;
}

LoggerModel::Payload LoggerModel::liveWords(int which) const
{
    Payload payload{};
    if (which < 0 || which >= kLiveWordTables)
        return payload;
    // Gathers one word per port from entries 8 bytes apart: for which = 1 and i = 2, the word at
    // 36 goes to payload byte 8.
    for (int i = 0; i < kPortCount; ++i)
        putWord(payload.data() + 4 + 2 * i, infoWord(18 + 2 * which + 8 * i));
    return payload;
}

std::optional<LoggerModel::Payload> LoggerModel::answerUsb(const Report& report)
{
    const int high = report[1];
    const int low = report[2];
    const int address = high * 256 + low;
    // Name blocks are read and written at the same address. Byte 3, the first character of the
    // first name, decides: zero means a question, anything else a write, which gets no answer.
    if (high == 0 && low < kNameBlocks && report[3] != 0) {
        writeNameBlock(low, report.data() + 1);
        return std::nullopt;
    }
    if (address >= kInfo0 && address < kInfo0 + kInfoBlocks)
        return informationAnswer(address - kInfo0);
    if (address >= kLiveCurrent && address < kLiveCurrent + kLiveWordTables)
        return liveWords(address - kLiveCurrent);
    if (address == kSetClock || address == kReset) {
        if (address == kSetClock) {
            setClock(report[5] * 256 + report[6], report[7] * 256 + report[8]);
            displayUnit = report[9];
        } else {
            reset();
        }
        Payload payload{};
        // Taken after the change, so the answer to a clock setting already shows the new time and
        // day.
        putWord(payload.data(), clockSteps());
        putWord(payload.data() + 2, loggerDay);
        return payload;
    }
    // Every other question gets an answer too (zeros outside the memory), so that a PC that
    // asks something unexpected is not left waiting.
    return memoryBlock(address);
}

std::optional<QByteArray> LoggerModel::answerSerial(int high, int low, int parameter)
{
    if (high == kInfoHigh && low >= 0 && low < kSerialInfoBlocks) {
        const Payload p = informationAnswer(low);
        return QByteArray(reinterpret_cast<const char*>(p.data()), kBlockSize);
    }
    if (high == kCommandHigh) {
        // The serial line sets the time without a day, so the day stays. Any other low byte
        // changes nothing and just reads the clock.
        if (low == kSetClockLow)
            setClock(parameter);
        else if (low == kResetLow)
            reset();
        uint8_t data[6] = {};
        putWord(data, clockSteps());
        putWord(data + 2, loggerDay);
        return QByteArray(reinterpret_cast<const char*>(data), 6);
    }
    if (high < kBlockHighEnd) {
        const Payload p = memoryBlock(high * 256 + low);
        return QByteArray(reinterpret_cast<const char*>(p.data()), kBlockSize);
    }
    // Unlike on USB, an address outside the known ranges gets no answer.
    return std::nullopt;
}
