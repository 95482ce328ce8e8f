/*
 * Checks the local days a HistoryPeriod covers for a given today, and that its length in seconds
 * follows the clock. The days are compared as dates, so just the test that turns them into epoch
 * seconds sets a time zone.
 */
#include "support/TimeZone.h"

#include "history/HistoryPeriod.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

using Choice = HistoryPeriod::Choice;

TEST(HistoryPeriod, EachChoiceGivesItsWholeLocalDays)
{
    const QDate today(2026, 3, 4); // a Wednesday
    const struct {
        Choice choice;
        QDate first, last;
    } cases[] = {
        {Choice::ThisWeek, QDate(2026, 3, 2), QDate(2026, 3, 8)},
        {Choice::LastWeek, QDate(2026, 2, 23), QDate(2026, 3, 1)},
        {Choice::ThisMonth, QDate(2026, 3, 1), QDate(2026, 3, 31)},
        {Choice::LastMonth, QDate(2026, 2, 1), QDate(2026, 2, 28)},
        {Choice::ThisYear, QDate(2026, 1, 1), QDate(2026, 12, 31)},
        {Choice::FromTo, QDate(2026, 1, 10), QDate(2026, 1, 20)},
    };
    for (const auto& c : cases) {
        // names() is indexed by the number of the choice, so its order must be that of Choice.
        SCOPED_TRACE(HistoryPeriod::names().at(int(c.choice)).toStdString());
        // From-To takes its days in either order.
        const HistoryPeriod period(c.choice, today, QDate(2026, 1, 20), QDate(2026, 1, 10));
        EXPECT_EQ(period.firstDay(), c.first);
        EXPECT_EQ(period.lastDay(), c.last);
    }
    // Sunday still belongs to the week that began on Monday; January's last month is December.
    EXPECT_EQ(HistoryPeriod(Choice::ThisWeek, QDate(2026, 3, 8)).firstDay(), QDate(2026, 3, 2));
    EXPECT_EQ(HistoryPeriod(Choice::LastMonth, QDate(2026, 1, 15)).firstDay(), QDate(2025, 12, 1));
}

TEST(HistoryPeriod, AWeekWithTheSpringChangeLastsAnHourLess)
{
    const TimeZone berlin("Europe/Berlin");
    const HistoryPeriod week(Choice::ThisWeek, QDate(2026, 3, 25)); // the clock goes forward on the 29th
    // from() is Monday the 23rd at 00:00 and to() the midnight after Sunday the 29th, the first
    // second outside the week: 604800 - 3600 = 601200.
    EXPECT_EQ(week.to() - week.from(), 7 * 24 * 3600 - 3600);
    EXPECT_EQ(QDateTime::fromSecsSinceEpoch(week.from()), QDateTime(QDate(2026, 3, 23), QTime(0, 0)));
}

}
