#include "DateNumber.h"

#include <cmath>

namespace {
// Constant-initialised, so that day numbers work during other files' static initialisation too.
constexpr QDate kEpoch = QDate::fromJulianDay(2415019); // 1899-12-30
constexpr qint64 kMsPerDay = 86400000;
}

namespace DateNumber {

double fromDateTime(const QDateTime& local)
{
    return fromWallClock(local.date(), local.time());
}

double fromWallClock(const QDate& date, const QTime& time)
{
    const qint64 days = kEpoch.daysTo(date);
    const qint64 ms = time.msecsSinceStartOfDay();
    return double(days) + double(ms) / double(kMsPerDay);
}

}

namespace {

// A day number as whole days since the epoch and milliseconds into the day, rounded to the
// millisecond. Works on the wall clock alone: a local QDateTime looks up the time zone, which
// costs a file system call each time and dominates loops over every logged hour.
struct WallClock {
    qint64 days = 0;
    int ms = 0;
};

WallClock wallClock(double dayNumber)
{
    if (!std::isfinite(dayNumber) || std::fabs(dayNumber) > 3.0e6)
        return {};
    const double day = std::floor(dayNumber);
    qint64 ms = qint64(std::llround((dayNumber - day) * double(kMsPerDay)));
    qint64 wholeDays = qint64(day);
    if (ms >= kMsPerDay) {
        ms -= kMsPerDay;
        ++wholeDays;
    }
    return {wholeDays, int(ms)};
}

}

namespace DateNumber {

QDateTime toDateTime(double dayNumber)
{
    const WallClock w = wallClock(dayNumber);
    return QDateTime(kEpoch.addDays(w.days), QTime::fromMSecsSinceStartOfDay(w.ms));
}

QDate toDate(double dayNumber) { return kEpoch.addDays(wallClock(dayNumber).days); }

double wholeDay(double dayNumber)
{
    return double(wallClock(dayNumber).days);
}

int weekday(double dayNumber)
{
    // QDate: Monday = 1 .. Sunday = 7.
    return toDate(dayNumber).dayOfWeek() % 7 + 1;
}

int hourOfDay(double dayNumber)
{
    const int ms = wallClock(dayNumber).ms;
    return QTime::fromMSecsSinceStartOfDay(int((ms + 500) / 1000 * 1000 % kMsPerDay)).hour();
}

double secondsSinceMidnight(const QDateTime& local)
{
    return local.time().msecsSinceStartOfDay() / 1000.0;
}

}
