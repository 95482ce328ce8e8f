#include "support/TimeZone.h"

#include "views/TimeZoom.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

constexpr qint64 kHour = TimeZoom::kHour;
constexpr qint64 kDay = 24 * kHour;

// Ten days from a midnight (UTC, so that local days need no thought where they do not matter).
const qint64 kStart = QDateTime(QDate(2026, 3, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
TimeZoom tenDays() { return TimeZoom(kStart, kStart + 10 * kDay); }

TEST(TimeZoom, ZoomKeepsThePointUnderThePointerAndStopsAtADayAndAtTheWhole)
{
    TimeZoom z = tenDays();
    EXPECT_TRUE(z.showsWhole());
    // Closer at the left edge: the left edge stays.
    EXPECT_TRUE(z.zoom(0.5, 0));
    EXPECT_EQ(z.from(), kStart);
    EXPECT_EQ(z.to(), kStart + 5 * kDay);
    // Closer at the right edge: the right edge stays.
    EXPECT_TRUE(z.zoom(0.5, 1));
    EXPECT_EQ(z.to(), kStart + 5 * kDay);
    EXPECT_EQ(z.to() - z.from(), qint64(2.5 * kDay));
    // Never narrower than a day, and on whole hours.
    for (int i = 0; i < 10; ++i)
        z.zoom(0.3, 0.37);
    EXPECT_EQ(z.to() - z.from(), kDay);
    EXPECT_EQ(z.from() % kHour, 0);
    EXPECT_FALSE(z.zoom(0.5, 0.5)) << "already a day wide";
    // Never wider than the whole.
    z.zoom(100, 0.5);
    EXPECT_TRUE(z.showsWhole());
}

TEST(TimeZoom, PanMovesByShareOfTheWidthAndStopsAtTheEnds)
{
    TimeZoom z = tenDays();
    z.zoom(0.2, 0); // days 0 to 2
    EXPECT_TRUE(z.pan(0.5));
    EXPECT_EQ(z.from(), kStart + kDay);
    EXPECT_EQ(z.to(), kStart + 3 * kDay);
    z.pan(100);
    EXPECT_EQ(z.to(), kStart + 10 * kDay);
    EXPECT_EQ(z.to() - z.from(), 2 * kDay) << "the width stays at the end";
    EXPECT_FALSE(z.pan(1)) << "nothing beyond the end";
    z.pan(-100);
    EXPECT_EQ(z.from(), kStart);
}

TEST(TimeZoom, MarkTakesWholeHoursOutwardAndAtLeastADay)
{
    TimeZoom z = tenDays();
    // From 2.05 to 5.5 days, in either order: out to whole hours.
    EXPECT_TRUE(z.mark(0.55, 0.205));
    EXPECT_EQ(z.from(), kStart + 49 * kHour);
    EXPECT_EQ(z.to(), kStart + 132 * kHour);
    // A mark of an hour is a day wide, ending where the mark ends.
    z.showWhole();
    z.mark(0.5, 0.504);
    EXPECT_EQ(z.to() - z.from(), kDay);
    EXPECT_TRUE(z.showWhole());
    EXPECT_TRUE(z.showsWhole());
}

TEST(TimeZoom, ADoubleClickPicksTheLocalDayEvenOfTwentyThreeHours)
{
    const TimeZone berlin("Europe/Berlin");
    const qint64 start = QDateTime(QDate(2026, 3, 25), QTime(0, 0)).toSecsSinceEpoch();
    TimeZoom z(start, start + 10 * kDay);
    // The point at 4.5 days lies on 29 March, the day the clock goes forward.
    EXPECT_TRUE(z.pickDay(0.45));
    EXPECT_EQ(QDateTime::fromSecsSinceEpoch(z.from()), QDateTime(QDate(2026, 3, 29), QTime(0, 0)));
    EXPECT_EQ(z.to() - z.from(), 23 * kHour);
}

}
