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
    const qint64 days = kEpoch.daysTo(local.date());
    const qint64 ms = local.time().msecsSinceStartOfDay();
    return double(days) + double(ms) / double(kMsPerDay);
}

QDateTime toDateTime(double dayNumber)
{
    if (!std::isfinite(dayNumber) || std::fabs(dayNumber) > 3.0e6)
        return QDateTime(kEpoch, QTime(0, 0));
    const double day = std::floor(dayNumber);
    qint64 ms = qint64(std::llround((dayNumber - day) * double(kMsPerDay)));
    qint64 wholeDays = qint64(day);
    if (ms >= kMsPerDay) {
        ms -= kMsPerDay;
        ++wholeDays;
    }
    return QDateTime(kEpoch.addDays(wholeDays), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

double wholeDay(double dayNumber)
{
    return double(kEpoch.daysTo(toDateTime(dayNumber).date()));
}

int weekday(double dayNumber)
{
    // QDate: Monday = 1 .. Sunday = 7.
    return toDateTime(dayNumber).date().dayOfWeek() % 7 + 1;
}

int hourOfDay(double dayNumber)
{
    const QTime t = toDateTime(dayNumber).time();
    return QTime::fromMSecsSinceStartOfDay((t.msecsSinceStartOfDay() + 500) / 1000 * 1000 % kMsPerDay).hour();
}

double secondsSinceMidnight(const QDateTime& local)
{
    return local.time().msecsSinceStartOfDay() / 1000.0;
}

}
