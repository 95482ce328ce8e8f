/*
 * Formats a day's text at its first request and finds it by key afterwards.
 */
#include "DayLabels.h"

#include "common/DateNumber.h"

const QString& DayLabels::of(double dayNumber)
{
    const QDate date = DateNumber::toDate(dayNumber);
    // With 32 above any day of the month, keys stay distinct: 5 March is 101.
    const int key = date.month() * 32 + date.day();
    auto it = made.find(key);
    if (it == made.end())
        it = made.insert(key, locale.toString(date, format));
    return *it;
}
