#pragma once
#include "common/LoggerProtocol.h"

#include <QString>
#include <array>
#include <cmath>
#include <cstdint>

// What the PC knows about the attached logger. Everything starts at zero and keeps the last
// values answered, also after the logger has gone.
struct LoggerState {
    // One byte longer than what the logger answers, so that the word at the last answered
    // offset reads that byte with a 0 below it instead of reading as 0 (the byte is never written).
    std::array<uint8_t, LoggerProtocol::kInfoSize + 1> InfoBytes{};    // information blocks 0..3 at 0, 64, 128, 192
    std::array<uint8_t, LoggerProtocol::kMemorySize + 1> MemoryImage{}; // memory block b at 64*b .. 64*b+63
    // Live per-port values, entry i = port i + 1.
    std::array<int32_t, 31> PortCurrent{};     // mA
    std::array<int32_t, 31> PortTotalHigh{};   // whole tens of Ah
    std::array<int32_t, 31> PortTotalLow{};    // mAh below 10 Ah
    std::array<int32_t, 31> PortSerial{};
    int32_t LoggerClock = 0;                   // logger time of day in 10-second steps
    int32_t LoggerDay = 0;                     // day count since 1899-12-30
    bool UsbLoggerPresent = false;
    bool SerialLoggerSeen = false;
    // Why the attached USB logger cannot be opened, for the user to read; empty while it can.
    QString UsbOpenFailure;

    bool operator==(const LoggerState&) const = default;
    // A USB logger that questions can go to: attached and not refusing to open.
    bool usbUsable() const { return UsbLoggerPresent && UsbOpenFailure.isEmpty(); }
    // A logger to ask on either transport: the live view shows it, else the connect page.
    bool loggerConnected() const { return usbUsable() || SerialLoggerSeen; }
    // The logger's clock, as last answered or set, is more than a minute off the time of day
    // (seconds since midnight): an RS-232 logger is then polled again.
    bool clockDrifted(double timeOfDay) const { return std::fabs(double(LoggerClock) * 10 - timeOfDay) > 60; }

    // 16-bit big-endian words at byte offset k; offsets outside the table read as 0.
    int IntValue(int k) const { return word(InfoBytes.data(), int(InfoBytes.size()), k); }
    int ExtValue(int k) const { return word(MemoryImage.data(), int(MemoryImage.size()), k); }

private:
    static int word(const uint8_t* bytes, int size, int k)
    {
        if (k < 0 || k + 1 >= size)
            return 0;
        return bytes[k] * 256 + bytes[k + 1];
    }
};
