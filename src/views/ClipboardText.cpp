#include "ClipboardText.h"

#include "UnitText.h"
#include "common/DateNumber.h"
#include "common/NumberText.h"
#include "files/LoadedFile.h"
#include "files/PortUsage.h"

#include <QDateTime>
#include <array>
#include <functional>
#include <utility>

namespace {

constexpr char kEol[] = "\r\n";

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

void appendTwoDigits(QByteArray& out, int n)
{
    out += char('0' + n / 10 % 10);
    out += char('0' + n % 10);
}

// "yyyy-MM-dd" written directly: the locale's date formatting of a row costs more than its
// thirty values.
void appendIsoDate(QByteArray& out, const QDate& d)
{
    if (d.year() < 1000 || d.year() > 9999) {
        out += d.toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
        return;
    }
    out += QByteArray::number(d.year());
    out += '-';
    appendTwoDigits(out, d.month());
    out += '-';
    appendTwoDigits(out, d.day());
}

// The time of a slot is the one the charts show: the first day's midnight plus the slot's
// wall-clock hour, so that a row of the copy is the same hour as in the Hourly chart. It is
// worked out on the wall clock alone: going through a local QDateTime per row would look up
// the time zone for every row, which costs more than the rest of the text.
struct SlotClock {
    QDate baseDate;
    qint64 baseMs;

    explicit SlotClock(double startDate)
    {
        const QDateTime base = DateNumber::toDateTime(startDate);
        baseDate = base.date();
        baseMs = base.time().msecsSinceStartOfDay();
    }
    std::pair<QDate, QTime> at(int wallHour) const
    {
        constexpr qint64 msPerDay = 86400000;
        const qint64 ms = baseMs + qint64(wallHour) * 3600000;
        return {baseDate.addDays(ms / msPerDay), QTime::fromMSecsSinceStartOfDay(int(ms % msPerDay))};
    }
    QDate day(int wallHour) const { return at(wallHour).first; }
    void appendHour(QByteArray& out, int wallHour) const
    {
        const auto [d, t] = at(wallHour);
        appendIsoDate(out, d);
        out += ' ';
        appendTwoDigits(out, t.hour());
        out += ':';
        appendTwoDigits(out, t.minute());
    }
};

void dayRow(QByteArray& out, const QDate& day, const std::array<float, 31>& totals, const QByteArray& point)
{
    appendIsoDate(out, day);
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
    std::array<float, 31> totals{};
    for (int s = first; s <= last; ++s) {
        const QDate day = clock.day(f.wallHour(s));
        if (day != previous) {
            if (previous.isValid())
                dayRow(out, previous, totals, point);
            previous = day;
            totals.fill(0);
        }
        for (int p = 1; p <= 30; ++p)
            totals[size_t(p)] += PortUsage::value(f.cell(p, s), unit);
    }
    dayRow(out, previous, totals, point);
    return out;
}

QString build(const LoadedFile& f, const QString& deviceName, DisplayUnit unit, const QLocale& locale)
{
    return QString::fromUtf8(utf8(f, deviceName, unit, locale));
}

}
