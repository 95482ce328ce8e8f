/*
 * Writes a loaded file as tab-separated UTF-8: six rows of port data, one row per hour, an empty
 * line, then one row per day. Both tables walk the same slots and take each slot's time from
 * wallHour(), so an hour and the day it counts towards agree. utf8() builds the bytes directly,
 * and build() decodes them for callers that need a QString.
 */
#include "ClipboardText.h"

#include "RangeFigures.h"
#include "RenderContext.h"
#include "files/SlotClock.h"
#include "UnitText.h"
#include "common/NumberText.h"
#include "files/LoadedFile.h"
#include "files/PortUsage.h"

#include <array>
#include <functional>
#include <utility>

namespace {

constexpr char kEol[] = "\r\n";

// The field function gets the port's number besides its record, as the "Port" row is made from the
// number alone.
void portRow(QByteArray& out, const char* title, const std::function<QString(const PortRecord&, int)>& field,
             const LoadedFile& f)
{
    out += title;
    for (int p = 1; p <= 30; ++p) {
        out += '\t';
        out += field(f.Ports[size_t(p)], p).toUtf8();
    }
    out += kEol;
}

void dayRow(QByteArray& out, const QDate& day, const std::array<float, 31>& totals, const QByteArray& point)
{
    SlotClock::appendIsoDate(out, day);
    for (int p = 1; p <= 30; ++p) {
        out += '\t';
        NumberText::appendFixed(out, totals[size_t(p)], 2, point);
    }
    out += kEol;
}

}

namespace ClipboardText {

QByteArray utf8(const LoadedFile& f, const QString& deviceName, DisplayUnit unit, const QLocale& locale)
{
    QByteArray out = deviceName.toUtf8() + kEol;
    portRow(out, "Port", [](const PortRecord&, int p) { return QString::number(p); }, f);
    portRow(out, "Name", [](const PortRecord& r, int) { return r.Name; }, f);
    portRow(out, "SN", [](const PortRecord& r, int) { return QString::number(r.SN); }, f);
    portRow(out, "Volt", [](const PortRecord& r, int) { return QString::number(r.Volt); }, f);
    portRow(out, "PF", [&](const PortRecord& r, int) { return NumberText::shortestSingle(r.PF, locale); }, f);
    portRow(out, "Total", [&](const PortRecord& r, int) { return UnitText::totalFigure(r.Total, locale); }, f);

    const QByteArray point = locale.decimalPoint().toUtf8();
    const SlotClock clock(f.StartDate);
    // Clamped to the slots that exist: a LastSlot of 500 with 400 slots ends at 399. When last
    // falls below first, both loops below run zero times.
    const int first = std::max(f.FirstSlot, 0);
    const int last = std::min(f.LastSlot, f.SlotCount - 1);
    // An hour row is 18 bytes of time and ends, and 30 values mostly under 8 bytes.
    if (last >= first)
        out.reserve(out.size() + qsizetype(last - first + 1) * (18 + 30 * 8) + 10000);
    for (int s = first; s <= last; ++s) {
        clock.appendHour(out, f.wallHour(s));
        for (int p = 1; p <= 30; ++p) {
            out += '\t';
            NumberText::appendFixed(out, PortUsage::value(f.cell(p, s), unit), 3, point);
        }
        out += kEol;
    }
    out += kEol;

    QDate previous;
    // Indexed by port number, so element 0 stays unused.
    std::array<float, 31> totals{};
    for (int s = first; s <= last; ++s) {
        const QDate day = clock.day(f.wallHour(s));
        // A change of day writes out the day before it; previous starts invalid, so the first slot
        // only opens a day.
        if (day != previous) {
            if (previous.isValid())
                dayRow(out, previous, totals, point);
            previous = day;
            totals.fill(0);
        }
        // The values are summed unrounded, so a day's figure can differ slightly from the sum of
        // its printed hours.
        for (int p = 1; p <= 30; ++p)
            totals[size_t(p)] += PortUsage::value(f.cell(p, s), unit);
    }
    // The last day has no later slot to trigger its row.
    dayRow(out, previous, totals, point);
    return out;
}

QString build(const LoadedFile& f, const QString& deviceName, DisplayUnit unit, const QLocale& locale)
{
    return QString::fromUtf8(utf8(f, deviceName, unit, locale));
}

QString forView(ViewButton view, const LoadedFile& f, const QString& deviceName, DisplayUnit unit, const QLocale& locale)
{
    if (view == ViewButton::Figures)
        return QString::fromUtf8(RangeFigures::text(f, unit, locale));
    return build(f, deviceName, unit, locale);
}

}
