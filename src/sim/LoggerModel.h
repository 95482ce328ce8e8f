#pragma once
#include "Recording.h"
#include "common/LoggerProtocol.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>

// A simulated logger: its information words, its 64 KB memory and its clock, answering the
// questions of both transports the way a logger does. The byte framing of the serial line
// lives with the tool that speaks it; this class deals in addresses and payloads.
class LoggerModel {
public:
    static constexpr int kPortCount = 30;

    using Payload = std::array<uint8_t, LoggerProtocol::kBlockSize>;
    using Report = std::array<uint8_t, 65>; // byte 0 the report ID, 1..64 the data

    // What a generated logger holds: which seed, how many ports carry a sensor and how many
    // hours have been logged (one record per used port and hour).
    struct Shape {
        uint32_t seed = 1;
        int ports = 10;
        int hours = 240;
        // Loads that follow the weekday of a calendar too, and room in the meters to go on
        // logging up to the hour counter's end (a logger that lives on, as the demo's does).
        bool calendar = false;
    };

    LoggerModel();
    static LoggerModel generate(const Shape& shape);
    // The demo's logger: six weeks of ten ports with daily and weekly rhythms, the same at
    // every start, ready to go on logging with advance().
    static LoggerModel demo();
    // Lets simulated time pass: every whole hour adds a record per port (while the memory has
    // room), and the totals, the logged hours and the memory position grow; the present
    // currents move a little at each call.
    void advance(double simulatedSeconds);
    // The memory image and information words of a download file (its "Device" line, port
    // lines and dump lines); the file's own current values are unknown and read as 0.
    static std::optional<LoggerModel> fromDownloadFile(const QString& path, QString* error = nullptr);
    static LoggerModel fromDownloadText(const QByteArray& text);

    // Answers by address.
    Payload informationAnswer(int index) const; // 0..3: the words at 64 * index
    Payload memoryBlock(int block) const;       // zeros outside the memory
    Payload liveWords(int which) const;         // 0 currents, 1 total high parts, 2 low parts

    // A USB output report: the answer report's 64 data bytes, or nothing when the report was
    // a name-block write (H = 0, L = block 0..7, a name character where a question has 0),
    // which changes the names in memory and is not answered.
    std::optional<Payload> answerUsb(const Report& report);
    // A serial read request H, L with its parameter: 64 data bytes for information 0, 1 and
    // memory blocks, 6 bytes (clock, day, 0, 0) for commands; nothing for other addresses.
    std::optional<QByteArray> answerSerial(int high, int low, int parameter);

    // Commands.
    void setClock(int tenSecondSteps, std::optional<int> day = std::nullopt);
    int clockSteps() const;
    int dayCount() const { return loggerDay; }
    void reset();
    // A restart that loses the recording: the reboot counter goes up and the record area is
    // emptied, as after a reset (names and totals stay).
    void restart();
    void writeNameBlock(int block, const uint8_t* blockBytes);

    int infoWord(int offset) const;
    int memoryWord(int offset) const;
    void setInfoWord(int offset, int value);
    void setMemoryWord(int offset, int value);
    const std::array<uint8_t, LoggerProtocol::kInfoSize>& info() const { return infoBytes; }
    const std::array<uint8_t, LoggerProtocol::kMemorySize>& memory() const { return memoryBytes; }
    // The memory position word: where the record area ends.
    int memoryPosition() const { return infoWord(8); }
    int unitCode() const { return displayUnit; }

private:
    void refreshClockWord();
    void emptyRecordArea();
    void beginHour();
    void endHour();
    void showLivePorts();

    std::array<uint8_t, LoggerProtocol::kInfoSize> infoBytes{};
    std::array<uint8_t, LoggerProtocol::kMemorySize> memoryBytes{};
    std::chrono::steady_clock::time_point clockSetAt;
    int clockAtSet = 0;
    int loggerDay = 0;
    int displayUnit = 0;
    Recording recording;
    bool hourBegun = false;
};
