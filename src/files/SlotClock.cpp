/*
 * Turns wall-clock hours into dates, times and text by millisecond arithmetic on a base split once
 * in the constructor.
 */
#include "SlotClock.h"

#include "common/DateNumber.h"

#include <QDateTime>

namespace {

void appendTwoDigits(QByteArray& out, int n)
{
    out += char('0' + n / 10 % 10);
    out += char('0' + n % 10);
}

}

SlotClock::SlotClock(double startDate)
{
    const QDateTime base = DateNumber::toDateTime(startDate);
    baseDate = base.date();
    baseMs = base.time().msecsSinceStartOfDay();
}

std::pair<QDate, QTime> SlotClock::at(int wallHour) const
{
    constexpr qint64 msPerDay = 86400000;
    // Widened first, as 597 hours in milliseconds already overflow a 32-bit int. From midnight,
    // hour 49 gives 176400000: two days on, 01:00.
    const qint64 ms = baseMs + qint64(wallHour) * 3600000;
    return {baseDate.addDays(ms / msPerDay), QTime::fromMSecsSinceStartOfDay(int(ms % msPerDay))};
}

void SlotClock::appendHour(QByteArray& out, int wallHour) const
{
    const auto [d, t] = at(wallHour);
    appendIsoDate(out, d);
    out += ' ';
    appendTwoDigits(out, t.hour());
    out += ':';
    appendTwoDigits(out, t.minute());
}

void SlotClock::appendIsoDate(QByteArray& out, const QDate& d)
{
    // The direct path writes the year unpadded, so only four-digit years may take it.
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
