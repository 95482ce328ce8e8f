/*
 * Checks the pass that adds up the hourly usage of the ports into port totals, day totals by
 * weekday and week, and a grand total, and that fills the port editors. Each test sets up a memory
 * file and its ports in a ViewFixture, calls prepare() and then PortPass::run(), and reads the
 * results from the fixture's file, editors and context. Several tests plant old values first, to
 * show which ones a new pass replaces and which it keeps.
 */
#include "support/ViewFixture.h"
#include "views/PortPass.h"

#include <gtest/gtest.h>

namespace {

// 2011-06-05 is a Sunday, 2011-06-04 a Saturday.
TEST(PortPass, DataStartingOnASundayLeavesWeekOneEmpty)
{
    ViewFixture v;
    // Slot 0 would be Sunday 00:00, but the data starts at slot 1, which is 01:00. Slots 1 to 23
    // are Sunday, 24 to 47 Monday, and 48 is Tuesday 00:00.
    v.memoryFile(ViewFixture::day(2011, 6, 5), 0, 1, 48);
    v.usePort(1, QStringLiteral("A"), 1);
    v.usePort(2, QStringLiteral("B"), 2);
    for (int s = 1; s <= 48; ++s) {
        v.setUsage(1, s, 1);
        v.setUsage(2, s, 0.5f);
    }
    v.prepare();
    PortPass::run(v.ctx);
    // Indexed by weekday, with 1 for Sunday and 7 for Saturday, and then by week.
    const auto& t = v.file.DayTotals;
    for (int d = 1; d <= 7; ++d)
        EXPECT_FLOAT_EQ(t[size_t(d)][1], 0) << d;
    EXPECT_FLOAT_EQ(t[1][2], 23 * 1.5f); // Sunday, slots 1..23
    EXPECT_FLOAT_EQ(t[2][2], 24 * 1.5f); // Monday
    EXPECT_FLOAT_EQ(t[3][2], 1 * 1.5f);  // Tuesday 00:00
    EXPECT_EQ(v.file.WeekCount, 2);
    // The fullest day is Monday: 24 hours of 1 + 0.5 make 36.
    EXPECT_FLOAT_EQ(v.file.MaxDayTotal, 36);
    // Week 1 holds no day; week 2 begins on Sunday 5 June.
    EXPECT_EQ(v.file.WeekFirstDay[1], 0);
    EXPECT_DOUBLE_EQ(v.file.WeekFirstDay[2], ViewFixture::day(2011, 6, 5));
}

TEST(PortPass, WeekAdvancesAtEachSunday)
{
    ViewFixture v;
    // Slot 1 is the only Saturday hour; slots 2 to 25 are Sunday and 26 to 30 Monday.
    v.memoryFile(ViewFixture::day(2011, 6, 4), 22, 1, 30); // Saturday 23:00 onwards
    v.usePort(3, QStringLiteral("C"), 3);
    for (int s = 1; s <= 30; ++s)
        v.setUsage(3, s, 2);
    v.prepare();
    PortPass::run(v.ctx);
    const auto& t = v.file.DayTotals;
    EXPECT_FLOAT_EQ(t[7][1], 2);      // Saturday 23:00
    EXPECT_FLOAT_EQ(t[1][2], 24 * 2); // Sunday
    EXPECT_FLOAT_EQ(t[2][2], 5 * 2);  // Monday 00:00..04:00
    EXPECT_EQ(v.file.WeekCount, 2);
    EXPECT_DOUBLE_EQ(v.file.WeekFirstDay[1], ViewFixture::day(2011, 6, 4));
    EXPECT_DOUBLE_EQ(v.file.WeekFirstDay[2], ViewFixture::day(2011, 6, 5));
    // Entries past the last week stay 0.
    EXPECT_EQ(v.file.WeekFirstDay[3], 0);
}

TEST(PortPass, TotalsRoundHalvesToEvenAndGrandTotalKeepsFractions)
{
    ViewFixture v;
    v.memoryFile(ViewFixture::day(2011, 6, 1), 0, 1, 2);
    const float halves[4] = {1.25f, 1.75f, 0.25f, 0.2f}; // 2.5, 3.5, 0.5 and 0.4 over two slots
    for (int p = 1; p <= 4; ++p) {
        v.usePort(p, QStringLiteral("P"), p);
        v.setUsage(p, 1, halves[p - 1]);
        v.setUsage(p, 2, halves[p - 1]);
    }
    // A port out of use is left alone, and its 77 must not reach the grand total either.
    v.file.Ports[9].InUse = 0;
    v.file.Ports[9].Total = 77; // kept: not in use
    v.file.GrandTotal = 99;     // left by an earlier rendering
    v.prepare();
    PortPass::run(v.ctx);
    // Halves go to the even neighbour: 2.5 becomes 2, 3.5 becomes 4 and 0.5 becomes 0.
    EXPECT_EQ(v.file.Ports[1].Total, 2);
    EXPECT_EQ(v.file.Ports[2].Total, 4);
    EXPECT_EQ(v.file.Ports[3].Total, 0);
    EXPECT_EQ(v.file.Ports[4].Total, 0);
    EXPECT_EQ(v.file.Ports[9].Total, 77);
    // The sum is 6.9, taken from the unrounded figures; adding the rounded totals would give 6.
    EXPECT_FLOAT_EQ(v.file.GrandTotal, 2.5f + 3.5f + 0.5f + 0.4f);
}

// 14.95 kWh an hour (65 A at 230 V) is 14.9499998 as a single: added up in single precision
// over 2040 hours the sum drifts by more than a half. Each hour stays single; the sums do not.
TEST(PortPass, SumsAddTheSingleHoursInDoublePrecision)
{
    ViewFixture v;
    v.memoryFile(ViewFixture::day(2011, 6, 1), 0, 0, 2039);
    v.usePort(1, QStringLiteral("P"), 1);
    const float hour = 14.95f;
    for (int s = 0; s <= 2039; ++s)
        v.setUsage(1, s, hour);
    v.prepare();
    PortPass::run(v.ctx);
    // 2040 * 14.9499998 is about 30497.9996, which rounds to 30498.
    EXPECT_EQ(v.file.Ports[1].Total, 30498);
    // Neighbouring singles near 30498 lie about 0.002 apart, so this tolerance fails a sum that is
    // kept in single precision anywhere.
    EXPECT_NEAR(v.file.GrandTotal, 2040 * double(hour), 1e-6);
    // Slot 0 is in use here, so the first day has all its 24 hours.
    EXPECT_NEAR(v.file.DayTotals[4][1], 24 * double(hour), 1e-9); // Wednesday 1 June
    EXPECT_NEAR(v.file.MaxDayTotal, 24 * double(hour), 1e-9);
}

TEST(PortPass, UsesTheChosenUnit)
{
    ViewFixture v;
    v.memoryFile(ViewFixture::day(2011, 6, 1), 0, 1, 1);
    v.usePort(1, QStringLiteral("P"), 1);
    // The four figures differ, so the total tells which one was read: units 0 to 3 must give 10,
    // 20, 30 and 40.
    HourCell& c = v.file.cell(1, 1);
    c.Ah = 10;
    c.KVAh = 20;
    c.KWh = 30;
    c.Cost = 40;
    for (int unit = 0; unit <= 3; ++unit) {
        v.ctx.unit = DisplayUnit(unit);
        // Preparing and running again on the same file must replace the total of the unit before,
        // not add to it.
        v.prepare();
        PortPass::run(v.ctx);
        EXPECT_EQ(v.file.Ports[1].Total, 10 * (unit + 1));
    }
}

TEST(PortPass, FillsTheEditorsOfEveryPort)
{
    ViewFixture v;
    v.memoryFile(ViewFixture::day(2011, 6, 1), 0, 1, 5);
    v.usePort(4, QStringLiteral("Boiler"), 4711, 110, 0.875f);
    // These old values must all give way: the tag is cleared, the box is ticked and the text comes
    // from the port's record.
    v.editors.Inp[4].Tag = QStringLiteral("X");
    v.editors.ChkUse[4].checked = false;
    v.editors.Inp[5].text = QStringLiteral("left by the live view");
    v.file.Ports[5].Name = QStringLiteral("Spare");
    v.file.Ports[5].InUse = 0;
    v.prepare();
    PortPass::run(v.ctx);
    EXPECT_EQ(v.editors.Inp[4].text, QStringLiteral("Boiler"));
    EXPECT_TRUE(v.editors.Inp[4].Tag.isEmpty());
    EXPECT_EQ(v.editors.Volt[4].text, QStringLiteral("110"));
    // The power factor is shown with two decimals, so 0.875 appears as 0.88.
    EXPECT_EQ(v.editors.PF[4].text, QStringLiteral("0.88"));
    EXPECT_TRUE(v.editors.ChkUse[4].checked);
    // A port out of use shows its own record too, not what the box held before.
    EXPECT_EQ(v.editors.Inp[5].text, QStringLiteral("Spare"));
    EXPECT_FALSE(v.editors.ChkUse[5].checked);
}

TEST(PortPass, PictureHeightFollowsPortsUsedOnScreenOnly)
{
    for (const bool printer : {false, true}) {
        ViewFixture v(1920, 1080, printer);
        v.memoryFile(ViewFixture::day(2011, 6, 1), 0, 1, 5);
        v.file.PortsUsed = 0;
        // No real height is negative, so a -1 still there afterwards means that the pass did not
        // set one.
        v.ctx.pictureHeight = -1;
        v.prepare();
        PortPass::run(v.ctx);
        // With no port in use the screen still gets a height of 13.5 times LH, while the printer's
        // value stays as it was.
        EXPECT_DOUBLE_EQ(v.ctx.pictureHeight, printer ? -1 : 13.5 * v.ctx.LH);
        EXPECT_FLOAT_EQ(v.file.GrandTotal, 0);
    }
}

TEST(PortPass, PerSampleFilesHaveNoFigures)
{
    ViewFixture v;
    // With this format the port's own total of 12 stays, while the day totals, their maximum and
    // the grand total end at zero.
    v.file.FileFormat = 1;
    v.file.StartDate = ViewFixture::day(2010, 3, 5);
    v.file.EndDate = v.file.StartDate + 1;
    v.file.Ports[2].SN = 5;
    v.file.Ports[2].Total = 12;
    v.file.DayTotals[1][1] = 3; // left by an earlier rendering
    v.prepare();
    PortPass::run(v.ctx);
    EXPECT_EQ(v.file.Ports[2].Total, 12);
    EXPECT_FLOAT_EQ(v.file.GrandTotal, 0);
    EXPECT_FLOAT_EQ(v.file.DayTotals[1][1], 0);
    EXPECT_FLOAT_EQ(v.file.MaxDayTotal, 0);
}

}
