/*
 * Derives peaks, means and extreme days from the hourly slots, and formats them as table rows or
 * tab-separated text. compute() walks the slots once for each port in use and once for those ports
 * together, while text() passes its rows through cells(). Totals are not summed here: they are
 * read from Ports and GrandTotal, which must already be filled for the same unit and range.
 */
#include "RangeFigures.h"

#include "files/SlotClock.h"
#include "UnitText.h"
#include "common/NumberText.h"
#include "files/LoadedFile.h"
#include "files/PortUsage.h"

#include <algorithm>
#include <map>

namespace {

struct Range {
    int first;
    int last;
    // Both ends count: 5 to 7 is 3 hours, and the empty range 0 to -1 gives 0.
    int hours() const { return std::max(last - first + 1, 0); }
};

Range shownSlots(const LoadedFile& f)
{
    if (f.FileFormat != 2)
        return {0, -1}; // per-sample files have no hourly usage
    // FirstSlot and LastSlot are cut to the slots the file has, so the walk never asks for a cell
    // outside them.
    return {std::max(f.FirstSlot, 0), std::min(f.LastSlot, f.SlotCount - 1)};
}

// The usage of the chosen ports in one slot, and whether any of them has a reading there.
struct SlotValue {
    double value = 0;
    bool reading = false;
};

// An hour counts as read when at least one of the ports has a reading, so for several ports
// together it is still counted once.
SlotValue slotValue(const LoadedFile& f, int s, const std::vector<int>& ports, DisplayUnit unit)
{
    SlotValue v;
    for (int p : ports) {
        const HourCell& cell = f.cell(p, s);
        v.value += PortUsage::value(cell, unit);
        v.reading = v.reading || cell.hasReading();
    }
    return v;
}

// Walks the shown slots of `ports` into figures other than the total and share.
void walk(PortFigures& out, const LoadedFile& f, const std::vector<int>& ports, DisplayUnit unit)
{
    const Range range = shownSlots(f);
    out.hoursInRange = range.hours();
    if (range.hours() == 0)
        return;
    const SlotClock clock(f.StartDate);
    std::map<QDate, double> days;
    double sum = 0;
    bool peakSeen = false;
    for (int s = range.first; s <= range.last; ++s) {
        const SlotValue v = slotValue(f, s, ports, unit);
        sum += v.value;
        // Slots are grouped by the calendar day of their wall-clock hour, so a day need not have
        // 24 of them.
        days[clock.day(f.wallHour(s))] += v.value;
        if (v.reading)
            ++out.hoursWithData;
        // The first slot is taken whatever its value, so a range of zeros still gets a peak hour.
        // Both sides are compared as float, since the stored peak is one; otherwise a rounded peak
        // could lose to an equal later hour.
        if (!peakSeen || float(v.value) > out.peak) {
            out.peak = float(v.value);
            out.peakWallHour = f.wallHour(s);
            peakSeen = true;
        }
    }
    // Hours without a reading do not lower the mean: a sum of 12 over 6 read hours in a range of
    // 10 gives 2 per hour and 48 per day.
    if (out.hoursWithData > 0) {
        out.meanPerHour = sum / out.hoursWithData;
        out.meanPerDay = 24 * out.meanPerHour;
    }
    // A day is whole when the shown hours begin at or before its midnight and reach its last hour.
    const auto [firstDay, firstTime] = clock.at(f.wallHour(range.first));
    const auto [lastDay, lastTime] = clock.at(f.wallHour(range.last));
    for (const auto& [date, total] : days) {
        // Shown from Monday 00:00 to Wednesday 14:00, Monday and Tuesday are whole and Wednesday
        // is left out. When the range lies within one day, both tests apply to that day.
        const bool whole = (date > firstDay || firstTime.hour() == 0) && (date < lastDay || lastTime.hour() == 23);
        if (!whole)
            continue;
        // The map runs in date order and the comparison is strict, so the earliest of equal days
        // is kept, here and for the highest.
        if (!out.lowestDay || total < out.lowestDay->total)
            out.lowestDay = PortFigures::Day{date, total};
        if (!out.highestDay || total > out.highestDay->total)
            out.highestDay = PortFigures::Day{date, total};
    }
}

QString hourText(const LoadedFile& f, int wallHour)
{
    QByteArray out;
    SlotClock(f.StartDate).appendHour(out, wallHour);
    return QString::fromUtf8(out);
}

QString dayText(const std::optional<PortFigures::Day>& day, const QLocale& locale)
{
    if (!day)
        return {};
    QByteArray date;
    SlotClock::appendIsoDate(date, day->date);
    return QStringLiteral("%1 (%2)").arg(NumberText::formatFixed(day->total, 2, locale), QString::fromUtf8(date));
}

}

namespace RangeFigures {

std::vector<PortFigures> compute(const LoadedFile& f, DisplayUnit unit)
{
    std::vector<PortFigures> rows;
    std::vector<int> inUse;
    for (int p = 1; p <= 30; ++p)
        if (f.Ports[size_t(p)].InUse == 1)
            inUse.push_back(p);
    // Without a positive grand total there is no share at all, which avoids a division by zero. A
    // total of 25 out of 200 gives 12.5.
    const auto shareOf = [&](double total) -> std::optional<double> {
        if (!(f.GrandTotal > 0))
            return std::nullopt;
        return 100.0 * total / f.GrandTotal;
    };
    for (int p : inUse) {
        PortFigures port;
        port.port = p;
        port.name = f.Ports[size_t(p)].Name;
        port.total = f.Ports[size_t(p)].Total;
        port.share = shareOf(port.total);
        walk(port, f, {p}, unit);
        rows.push_back(port);
    }
    PortFigures all;
    all.name = QStringLiteral("all");
    all.total = UnitText::wholeTotal(f.GrandTotal);
    all.share = shareOf(f.GrandTotal);
    // The slots are walked again because the joint peak can't be had from the ports' own: one port
    // peaking with 3 at 01:00 and another with 4 at 02:00 may never reach 7 in any hour.
    walk(all, f, inUse, unit);
    rows.push_back(all);
    return rows;
}

QStringList header()
{
    return {QStringLiteral("port"),          QStringLiteral("name"),          QStringLiteral("total"),
            QStringLiteral("share %"),       QStringLiteral("peak value"),    QStringLiteral("peak time"),
            QStringLiteral("mean per hour"), QStringLiteral("mean per day"),  QStringLiteral("lowest day"),
            QStringLiteral("highest day"),   QStringLiteral("hours with data"), QStringLiteral("hours in range")};
}

// The order has to match header(), as nothing else ties a text to its column. Without any reading
// the peak and mean cells stay empty, so that they can't be taken for a measured zero.
QStringList cells(const PortFigures& r, const LoadedFile& f, const QLocale& locale)
{
    const bool data = r.hoursWithData > 0;
    return {r.port == 0 ? QStringLiteral("all") : QString::number(r.port),
            r.port == 0 ? QString() : r.name,
            UnitText::totalFigure(r.total, locale),
            r.share ? NumberText::formatFixed(*r.share, 0, locale) : QString(),
            data ? NumberText::formatFixed(r.peak, 3, locale) : QString(),
            data ? hourText(f, r.peakWallHour) : QString(),
            data ? NumberText::formatFixed(r.meanPerHour, 3, locale) : QString(),
            data ? NumberText::formatFixed(r.meanPerDay, 2, locale) : QString(),
            dayText(r.lowestDay, locale),
            dayText(r.highestDay, locale),
            QString::number(r.hoursWithData),
            QString::number(r.hoursInRange)};
}

QByteArray text(const LoadedFile& f, DisplayUnit unit, const QLocale& locale)
{
    QByteArray out = header().join(QLatin1Char('\t')).toUtf8() + "\r\n";
    for (const PortFigures& r : compute(f, unit))
        out += cells(r, f, locale).join(QLatin1Char('\t')).toUtf8() + "\r\n";
    return out;
}

}
