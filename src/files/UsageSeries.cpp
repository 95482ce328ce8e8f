#include "UsageSeries.h"

#include "LoadedFile.h"
#include "PortUsage.h"
#include "common/DateNumber.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kFilePorts = 30;
constexpr int kSecondsPerHour = UsageSeries::kSecondsPerHour;

// The start of the hour the file was downloaded in, its slot LastSlot. Decoding counted the
// file's start back from that hour on the wall clock, so the wall-clock hour comes back whole
// from the start; `downloaded` settles which instant it is where a local hour repeats.
qint64 lastSlotStart(const LoadedFile& file, const QDateTime& downloaded)
{
    const double slotDay = file.StartDate + (file.StartHour + file.LastSlot) / 24.0;
    const QDateTime wall = DateNumber::toDateTime(std::round(slotDay * 24) / 24);
    if (downloaded.isValid()) {
        const QDateTime local = downloaded.toLocalTime();
        if (local.date() == wall.date() && local.time().hour() == wall.time().hour())
            return downloaded.toSecsSinceEpoch() - local.time().minute() * 60 - local.time().second();
    }
    const QDateTime local(wall.date(), wall.time());
    if (local.isValid())
        return local.toSecsSinceEpoch();
    // A wall hour the clock skips here (the file was made in another time zone): the hour
    // that follows it, less an hour.
    return QDateTime(wall.date(), wall.time().addSecs(kSecondsPerHour)).toSecsSinceEpoch() - kSecondsPerHour;
}

std::vector<UsageSeries::Port> portsOf(const LoadedFile& file)
{
    std::vector<UsageSeries::Port> ports;
    for (int p = 1; p <= kFilePorts; ++p) {
        const PortRecord& r = file.Ports[size_t(p)];
        ports.push_back({p, r.Name, r.SN, r.Volt, r.PF, r.InUse != 0});
    }
    return ports;
}

// One port's slots first..last. Usage is the file's: from the gap-filled meter at the slot and
// at the next one (for the last slot, the raw cell after it). Where that is 0 and the port
// has no reading at or before the slot, or none after it, the file cannot know the hour's
// usage: missing, so that a download that does know it is not taken for a conflict.
void fillPort(UsageSeries& series, int index, const LoadedFile& file, int port, int first, int last)
{
    int firstReading = -1;
    int lastReading = -1;
    for (int s = 0; s <= last + 1; ++s)
        if (file.cell(port, s).hasReading()) {
            if (firstReading < 0)
                firstReading = s;
            lastReading = s;
        }
    for (int s = first; s <= last; ++s) {
        const HourCell& cell = file.cell(port, s);
        UsageSeries::Hour& hour = series.at(index, s - first);
        if (cell.hasReading())
            hour.meter = cell.Meter;
        const float ah = PortUsage::ampereHours(cell.Meter, file.cell(port, s + 1).Meter);
        const bool bracketed = firstReading >= 0 && firstReading <= s && lastReading > s;
        if (ah != 0 || bracketed)
            hour.ah = ah;
    }
}

}

UsageSeries::UsageSeries(qint64 startSeconds, int hours, std::vector<Port> ports)
    : start(startSeconds)
    , hourCount(std::max(hours, 0))
    , portList(std::move(ports))
    , cells(portList.size() * size_t(hourCount))
{
}

std::optional<UsageSeries> UsageSeries::fromFile(const LoadedFile& file, const QDateTime& downloaded)
{
    if (file.FileFormat != 2)
        return std::nullopt;
    const int first = std::max(file.FirstSlot, 1);
    const int last = std::min(file.LastSlot, file.SlotCount - 2);
    const int hours = last >= first ? last - first + 1 : 0;
    const qint64 lastStart = lastSlotStart(file, downloaded);
    UsageSeries series(lastStart - qint64(kSecondsPerHour) * std::max(hours - 1, 0), hours, portsOf(file));
    series.setDeviceName(file.DeviceName);
    series.setLoggerSerial(file.LoggerSerial);
    for (int i = 0; i < kFilePorts; ++i)
        fillPort(series, i, file, i + 1, first, last);
    return series;
}

bool UsageSeries::holdsAnyHour() const
{
    return std::any_of(cells.begin(), cells.end(), [](const Hour& hour) { return !hour.empty(); });
}

int UsageSeries::portIndex(int number) const
{
    for (size_t i = 0; i < portList.size(); ++i)
        if (portList[i].number == number)
            return int(i);
    return -1;
}
