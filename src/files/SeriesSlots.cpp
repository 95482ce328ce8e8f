#include "SeriesSlots.h"

#include "LoadedFile.h"
#include "UsageSeries.h"
#include "common/DateNumber.h"

#include <QTimeZone>
#include <algorithm>

namespace {

constexpr qint64 kHour = UsageSeries::kSecondsPerHour;
constexpr qint64 kDay = 24 * kHour;

int offsetAt(qint64 seconds) { return QDateTime::fromSecsSinceEpoch(seconds).offsetFromUtc(); }

// Seconds east of UTC of every hour. A local clock changes at most once a day: where two
// starts a day apart have the same offset every hour between them has it, so only the
// days of a change are looked up hour by hour (a time-zone look-up per hour would cost
// more than the rest of a year's table).
std::vector<int> hourOffsets(const UsageSeries& series)
{
    const int hours = series.hours();
    std::vector<int> offsets(static_cast<size_t>(hours));
    for (int dayStart = 0; dayStart < hours; dayStart += 24) {
        const int dayEnd = std::min(dayStart + 24, hours);
        const int first = offsetAt(series.hourStart(dayStart));
        const int last = offsetAt(series.hourStart(dayEnd - 1));
        for (int h = dayStart; h < dayEnd; ++h)
            offsets[size_t(h)] = first == last ? first : offsetAt(series.hourStart(h));
    }
    return offsets;
}

qint64 floorDiv(qint64 a, qint64 b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

// Local seconds (wall clock counted as if UTC) of the start of the day that holds `local`.
qint64 dayStartOf(qint64 local) { return floorDiv(local, kDay) * kDay; }

void fillPorts(LoadedFile& file, const UsageSeries& series)
{
    file.Ports.fill(PortRecord{});
    file.PortHourCount.fill(0);
    for (size_t i = 0; i < series.ports().size(); ++i) {
        const UsageSeries::Port& port = series.ports()[i];
        if (port.number < 1 || port.number > 30)
            continue;
        PortRecord& record = file.Ports[size_t(port.number)];
        record.Name = port.name;
        record.SN = port.serial;
        record.Volt = port.volt;
        record.PF = port.pf;
        record.InUse = port.inUse ? 1 : 0;
        for (int h = 0; h < series.hours(); ++h) {
            const UsageSeries::Hour& hour = series.at(int(i), h);
            HourCell& cell = file.cell(port.number, h);
            cell.Meter = hour.meter.value_or(0);
            cell.Hits = hour.meter ? 1 : 0;
            cell.Ah = hour.ah.value_or(0);
            file.PortHourCount[size_t(port.number)] += hour.meter ? 1 : 0;
        }
    }
}

}

namespace SeriesSlots {

void fill(LoadedFile& file, const UsageSeries& series)
{
    const int hours = series.hours();
    file.resetSlots(std::max(hours, 1));
    file.AhGiven = true;
    file.FileFormat = 2;
    file.Samples.clear();
    file.SampleCount = hours;
    file.DeviceName = series.deviceName();
    file.LoggerSerial = series.loggerSerial();
    file.LoggedHours = hours;
    file.MemoryEnd = 0;
    file.FirstSlot = 0;
    file.LastSlot = hours - 1;

    const std::vector<int> offsets = hourOffsets(series);
    const qint64 firstLocal = series.startSeconds() + (hours > 0 ? offsets[0] : offsetAt(series.startSeconds()));
    const qint64 firstDay = dayStartOf(firstLocal);
    file.SlotWallHour.resize(size_t(hours));
    for (int h = 0; h < hours; ++h)
        file.SlotWallHour[size_t(h)] = int(floorDiv(series.hourStart(h) + offsets[size_t(h)] - firstDay, kHour));
    const QDate startDay = QDate(1970, 1, 1).addDays(firstDay / kDay);
    file.StartDate = DateNumber::fromWallClock(startDay, QTime(0, 0));
    file.StartHour = hours > 0 ? file.SlotWallHour[0] : 0;
    const int lastHour = hours > 0 ? file.SlotWallHour.back() : 0;
    file.EndDate = file.StartDate + std::max(lastHour, 0) / 24 + 1;
    fillPorts(file, series);
}

}
