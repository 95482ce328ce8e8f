#include "ClipboardText.h"

#include "common/DateNumber.h"
#include "common/NumberText.h"
#include "files/LoadedFile.h"
#include "files/PortUsage.h"

#include <QDateTime>
#include <utility>
#include <array>
#include <functional>

namespace {

const QString kEol = QStringLiteral("\r\n");
const QChar kTab = QLatin1Char('\t');

QString portRow(const QString& title, const std::function<QString(const PortRecord&, int)>& field,
                const LoadedFile& f)
{
    QString row = title;
    for (int p = 1; p <= 30; ++p)
        row += kTab + field(f.Ports[size_t(p)], p);
    return row + kEol;
}

// The time of slot s is the one the charts show: the first day's midnight plus the start
// hour plus s hours, so that a row of the copy is the same hour as in the Hourly chart. It is
// worked out on the wall clock alone: going through a local QDateTime per row would look up
// the time zone for every row, which costs more than the rest of the text.
struct SlotClock {
    QDate baseDate;
    qint64 baseMs;

    SlotClock(double startDate, int startHour)
    {
        const QDateTime base = DateNumber::toDateTime(startDate);
        baseDate = base.date();
        baseMs = base.time().msecsSinceStartOfDay() + qint64(startHour) * 3600000;
    }
    std::pair<QDate, QTime> at(int slot) const
    {
        constexpr qint64 msPerDay = 86400000;
        const qint64 ms = baseMs + qint64(slot) * 3600000;
        return {baseDate.addDays(ms / msPerDay), QTime::fromMSecsSinceStartOfDay(int(ms % msPerDay))};
    }
    QString day(int slot) const { return isoDate(at(slot).first); }
    QString hour(int slot) const
    {
        const auto [d, t] = at(slot);
        return isoDate(d) + QLatin1Char(' ') + twoDigits(t.hour()) + QLatin1Char(':') + twoDigits(t.minute());
    }

    // "yyyy-MM-dd" and "HH" written directly: the locale's date formatting of a row costs
    // more than its thirty values.
    static QString twoDigits(int n) { return QString(QChar(u'0' + n / 10 % 10)) + QChar(u'0' + n % 10); }
    static QString isoDate(const QDate& d)
    {
        if (d.year() < 1000 || d.year() > 9999)
            return d.toString(QStringLiteral("yyyy-MM-dd"));
        return QString::number(d.year()) + QLatin1Char('-') + twoDigits(d.month()) + QLatin1Char('-') + twoDigits(d.day());
    }
};

QString dayRow(const QString& day, const std::array<float, 31>& totals, const QString& point)
{
    QString row = day;
    for (int p = 1; p <= 30; ++p) {
        row += kTab;
        NumberText::appendFixed(row, totals[size_t(p)], 2, point);
    }
    return row + kEol;
}

}

namespace ClipboardText {

QString build(const LoadedFile& f, const QString& deviceName, DisplayUnit unit, const QLocale& locale)
{
    QString out = deviceName + kEol;
    out += portRow(QStringLiteral("Port"), [](const PortRecord&, int p) { return QString::number(p); }, f);
    out += portRow(QStringLiteral("Name"), [](const PortRecord& r, int) { return r.Name; }, f);
    out += portRow(QStringLiteral("SN"), [](const PortRecord& r, int) { return QString::number(r.SN); }, f);
    out += portRow(QStringLiteral("Volt"), [](const PortRecord& r, int) { return QString::number(r.Volt); }, f);
    out += portRow(
        QStringLiteral("PF"), [&](const PortRecord& r, int) { return NumberText::shortestSingle(r.PF, locale); }, f);
    out += portRow(QStringLiteral("Total"), [](const PortRecord& r, int) { return QString::number(r.Total); }, f);

    const QString point = locale.decimalPoint();
    const SlotClock clock(f.StartDate, f.StartHour);
    const int first = std::max(f.FirstSlot, 0);
    const int last = std::min(f.LastSlot, LoadedFile::kSlots - 1);
    if (last >= first)
        out.reserve(out.size() + qsizetype(last - first + 1) * (16 + 30 * 8) * 13 / 10);
    for (int s = first; s <= last; ++s) {
        out += clock.hour(s);
        for (int p = 1; p <= 30; ++p) {
            out += kTab;
            NumberText::appendFixed(out, PortUsage::value(f.cell(p, s), unit), 3, point);
        }
        out += kEol;
    }
    out += kEol;

    QString previous;
    std::array<float, 31> totals{};
    for (int s = first; s <= last; ++s) {
        const QString day = clock.day(s);
        if (day != previous) {
            if (!previous.isEmpty())
                out += dayRow(previous, totals, point);
            previous = day;
            totals.fill(0);
        }
        for (int p = 1; p <= 30; ++p)
            totals[size_t(p)] += PortUsage::value(f.cell(p, s), unit);
    }
    out += dayRow(previous, totals, point);
    return out;
}

}
