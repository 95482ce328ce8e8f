#include "Recording.h"

#include <QDate>

namespace {
const QDate kDayZero(1899, 12, 30);
}

// Busy in working hours, idling otherwise; with a calendar, Saturdays and Sundays idle all day.
int Recording::loadPercent(int slot)
{
    const int hourOfDay = calendar ? (startHour + slot) % 24 : slot % 24;
    bool workday = true;
    if (calendar)
        workday = kDayZero.addDays(startDay + (startHour + slot) / 24).dayOfWeek() <= 5;
    const bool busy = workday && hourOfDay >= 8 && hourOfDay < 18;
    return busy ? dice.between(85, 100) : dice.between(15, 30);
}
