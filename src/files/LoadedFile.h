#pragma once
#include "PortRecord.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// Meter reading and usage of one port in one logged hour.
struct HourCell {
    int32_t Meter = 0;
    float Ah = 0;
    float KVAh = 0;
    float KWh = 0;
    float Cost = 0;
    int32_t Hits = 0;
    // A reading of its own: a record, and not one reading 0, which the file takes for none.
    bool hasReading() const { return Hits != 0 && Meter != 0; }
};

struct Sample {
    double time = 0; // day number
    int port = 0;    // 1..30
    int32_t value = 0;
};

// The data of the download file shown in a file view, rebuilt at every rendering.
// `Ports` lives here too: the reader itself does not reset it (fields that no line sets keep
// what was there); a file view empties it before each load (FileLoadStage).
struct LoadedFile {
    static constexpr int kPorts = 33;   // ports 0..32
    static constexpr int kSlots = 2049; // hour slots 0..2048

    int32_t FileFormat = 0; // 1 per-sample file, 2 memory-image file
    double StartDate = 0;
    double EndDate = 0;
    int StartHour = 0;
    int32_t FirstSlot = 0;
    int32_t LastSlot = 0;
    // Hour slots per port in HourUsage: a file's kSlots, or a series' hours.
    int SlotCount = kSlots;
    std::vector<HourCell> HourUsage = std::vector<HourCell>(kPorts * kSlots);
    // A series' slots as hours of the local wall clock from StartDate's midnight: the two
    // hours of a repeated local hour share a number, a skipped one has none. Empty for a
    // file, whose views count slot s as StartHour + s from its start.
    std::vector<int> SlotWallHour;
    // The hours' ampere-hours are given (a series' own) rather than made from the readings.
    bool AhGiven = false;
    std::array<int32_t, kPorts> PortHourCount{};
    std::vector<Sample> Samples;
    int32_t SampleCount = 0;
    std::array<uint8_t, 65537> FileImage{};
    QString DeviceName;
    // Field 1 of the "Device" line: the logger's serial number, which names the logger in the
    // history; none without such a line.
    std::optional<int32_t> LoggerSerial;
    double MemoryEnd = 0;
    int32_t LoggedHours = 0;
    int32_t PortsUsed = 0;
    float MaxUsage = 1;
    std::array<PortRecord, 31> Ports{};

    // Figures of the per-port pass, read by the Totals table, the charts and the copy. Each
    // hour's value stays single; the sums are double, which do not drift over 2048 hours.
    double GrandTotal = 0;
    // [weekday 1..7][week 1..]: a file's 2048 hours reach 15 weeks at most, a year of the
    // history 54.
    static constexpr int kFileWeeks = 16;
    std::array<std::vector<double>, 8> DayTotals = weekRows();
    int32_t WeekCount = 0;
    // The first logged day of each week (day numbers; 0: the week holds no day).
    std::vector<double> WeekFirstDay = std::vector<double>(kFileWeeks);
    double MaxDayTotal = 0;

    HourCell& cell(int port, int slot) { return HourUsage[size_t(port) * size_t(SlotCount) + size_t(slot)]; }
    const HourCell& cell(int port, int slot) const { return HourUsage[size_t(port) * size_t(SlotCount) + size_t(slot)]; }
    // Week rows [weekday 1..7] of `weeks` weeks (week 0 unused), all 0.
    static std::array<std::vector<double>, 8> weekRows(int weeks = kFileWeeks)
    {
        std::array<std::vector<double>, 8> rows;
        rows.fill(std::vector<double>(size_t(weeks)));
        return rows;
    }
    // Empties the hour table and gives it `count` slots per port, counted from the start.
    void resetSlots(int count)
    {
        SlotCount = count;
        HourUsage.assign(size_t(kPorts) * size_t(count), HourCell{});
        SlotWallHour.clear();
        AhGiven = false;
    }
    // The local wall-clock hour of a slot, from StartDate's midnight.
    int wallHour(int slot) const { return SlotWallHour.empty() ? StartHour + slot : SlotWallHour[size_t(slot)]; }
    int FDValue(int offset) const
    {
        if (offset < 0 || offset + 1 >= int(FileImage.size()))
            return 0;
        return FileImage[size_t(offset)] * 256 + FileImage[size_t(offset) + 1];
    }
};
