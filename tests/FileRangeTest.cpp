/*
 * Checks that a range set in the render context narrows the figures, the copied text and the drawn
 * views to the hours or samples inside it. The tests set ctx.range first, then either prepare the
 * context, work out the figures and copy them as text, or render a view and search the recorded
 * drawing operations. The range is half open: its end is the first instant no longer in it. The
 * same rule is tried on a memory-image file, on a period of the history and on a per-sample file.
 */
#include "support/StagedFile.h"
#include "support/TimeZone.h"
#include "files/UsageSeries.h"
#include "common/PeriodDate.h"
#include "views/ClipboardText.h"
#include "views/PortColours.h"

#include <gtest/gtest.h>

namespace {

using Op = RecordingTarget::Op;

// Slots 1..80 are the hours from 2011-05-30 17:00 to 2011-06-03 00:00. Port 2 logs every
// hour, each hour more than the last, so that every hour's figure differs; port 5 steadily.
struct RangedFile : StagedFile {
    RangedFile()
    {
        maker.setDeviceName(QStringLiteral("Test rig"));
        for (int s = 1; s <= 80; ++s) {
            // The readings are running counts: from slot s to s + 1 port 2 rises by 2s + 1 (3, 5,
            // 7 and so on) and port 5 by 7. The highest, 1000 + 80 * 80 = 7400, fits the 16 bits
            // of a reading.
            maker.setRecord(records++, 2, s, uint16_t(1000 + s * s));
            maker.setRecord(records++, 5, s, uint16_t(500 + 7 * s));
        }
        // Downloaded at 00:20, so slot 80, the last, is the hour that began at 00:00, and slot 1
        // lies 79 hours before it.
        write(QDateTime(QDate(2011, 6, 3), QTime(0, 20)), 80);
    }
    // Has to come before copyRows() or renderAgain(), which work with the range they find. Both
    // texts must be valid dates, since the parsed values are dereferenced unchecked. The flag true
    // makes the second one the end of its day or hour: 2011-05-31 becomes 2011-06-01 00:00.
    void setRange(const QString& from, const QString& to)
    {
        ctx.range = InstantRange{*PeriodDate::parse(from, false), *PeriodDate::parse(to, true)};
    }
    // The view, unit and range must stand before prepare() and figures(), and the figures before
    // the text that is made from them. Tests also read the totals left in the file afterwards.
    QList<QByteArray> copyRows()
    {
        ctx.view = ViewButton::Totals;
        ctx.unit = DisplayUnit::Current;
        prepare();
        FileView::figures(ctx);
        QList<QByteArray> rows = ClipboardText::utf8(file, editors.DevName.text, ctx.unit, ctx.locale).split('\n');
        rows.removeLast();
        // Drops the one byte of the line ending that stays before each newline; with it the blank
        // row would not be empty.
        for (QByteArray& row : rows)
            row.chop(1);
        return rows;
    }
};

// The Total row is the last of these, at index 6; the hours start at index 7.
constexpr int kHeaderRows = 7;

// Column 0 holds the row's date or heading and column n the figure of port n. A missing column or
// a text that is no number gives 0.
double field(const QByteArray& row, int column) { return row.split('\t').value(column).toDouble(); }

struct RangeCase {
    const char* from;
    const char* to;
    int hours;
};

TEST(FileRange, CopyTotalsAndDaysCoverTheRangeAlone)
{
    // The second range takes 18 hours of 31 May (06 to 23) and 19 of 1 June (00 to 18), 37 in all.
    // The third gets 7 hours of 30 May, as the file starts at 17:00, and 24 of the next day.
    const RangeCase cases[] = {
        {"2011-05-31", "2011-05-31", 24},
        {"2011-05-31T06", "2011-06-01T18", 37},
        {"2011-05-01", "2011-05-31", 31},    // from before the file's first hour
        {"2011-06-02", "2011-07-01", 25},    // to past its last hour
        {"2011-01-01", "2011-12-31", 80},    // all of it
    };
    // Has no range, so its rows are the full set from which each case picks those it expects.
    RangedFile whole;
    const QList<QByteArray> all = whole.copyRows();
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.from);
        RangedFile f;
        f.setRange(QString::fromLatin1(c.from), QString::fromLatin1(c.to));
        const QList<QByteArray> rows = f.copyRows();
        // Hours are written year first with fixed widths, so comparing the first 16 characters as
        // text also compares them in time. The end itself is left out.
        const QByteArray fromText = PeriodDate::hourText(f.ctx.range->from).toUtf8();
        const QByteArray toText = PeriodDate::hourText(f.ctx.range->to).toUtf8();
        QList<QByteArray> expected;
        for (qsizetype i = kHeaderRows; i < all.size() && !all[i].isEmpty(); ++i)
            if (all[i].left(16) >= fromText && all[i].left(16) < toText)
                expected << all[i];
        ASSERT_EQ(expected.size(), c.hours);
        // Guards the row indexes used below, up to the blank row after the hours.
        ASSERT_GE(rows.size(), kHeaderRows + c.hours + 1);
        // Stops short of the Total row, which does change with the range.
        EXPECT_EQ(rows.mid(0, kHeaderRows - 1), all.mid(0, kHeaderRows - 1));
        EXPECT_EQ(rows.mid(kHeaderRows, c.hours), expected);
        EXPECT_TRUE(rows[kHeaderRows + c.hours].isEmpty());

        double grand = 0;
        for (int port : {2, 5}) {
            double sum = 0;
            for (const QByteArray& row : expected)
                sum += field(row, port);
            grand += sum;
            // The Total row and the Totals table's figure are the range's.
            EXPECT_NEAR(field(rows[kHeaderRows - 1], port), sum, 0.5) << port;
            EXPECT_NEAR(f.file.Ports[size_t(port)].Total, sum, 0.5) << port;
        }
        EXPECT_NEAR(f.file.GrandTotal, grand, 0.01);

        // Each day row adds up that day's hours of the range.
        for (qsizetype i = kHeaderRows + c.hours + 1; i < rows.size(); ++i) {
            double sum = 0;
            for (const QByteArray& row : expected)
                if (row.startsWith(rows[i].left(10)))
                    sum += field(row, 2);
            EXPECT_NEAR(field(rows[i], 2), sum, 0.011) << rows[i].left(10).constData();
        }
        // No day after the range may follow. This also fails if the day rows are missing
        // altogether, when the loop above has nothing to check and the last row is the blank one.
        EXPECT_TRUE(rows.last().startsWith(expected.last().left(10)));
    }
}

// The bars of port 2 in a Detail rendering, in the order drawn.
std::vector<Op> port2Bars(const RenderContext& ctx, const RecordingTarget& target)
{
    std::vector<Op> bars;
    for (const Op& op : target.ofKind(Op::Fill))
        if (op.colour == ctx.colours.PortColour[2])
            bars.push_back(op);
    return bars;
}

TEST(FileRange, DetailSpansTheRangeWithItsHoursAlone)
{
    RangedFile f;
    f.setRange(QStringLiteral("2011-05-31"), QStringLiteral("2011-05-31"));
    f.renderAgain(ViewButton::Detail, DisplayUnit::Current);
    const std::vector<Op> bars = port2Bars(f.ctx, f.target);
    ASSERT_EQ(bars.size(), 24u);
    // One day fills the plot: the hours are 1/24 of its width each.
    const double plotLeft = 14 * f.ctx.CW;
    // A bar leaves a tenth of its hour free on both sides: the first starts at 0.1 hours, and the
    // last, hour 23, ends at 23.9.
    const double hour = (f.ctx.W - plotLeft) / 24;
    EXPECT_NEAR(bars.front().x1, plotLeft + 0.1 * hour, 1e-6);
    EXPECT_NEAR(bars.back().x2, plotLeft + 23.9 * hour, 1e-6);
    EXPECT_NE(f.target.findText(QStringLiteral(" Test rig, 31 May 2011 - 31 May 2011")), nullptr);
    // A day this short is labelled by its hours.
    EXPECT_NE(f.target.findText(QStringLiteral("12:00")), nullptr);
    // 1 June 00:00 is the end of the range, not a day in it, so it gets no label.
    EXPECT_EQ(f.target.findText(QStringLiteral("1-Jun")), nullptr);
}

TEST(FileRange, EveryViewTitleNamesTheRange)
{
    // The start is not a midnight, so the title gives its hour; the end is a whole day and is
    // named by its date, not by the midnight after it.
    const std::pair<ViewButton, const char*> views[] = {{ViewButton::Totals, "Total Usage by Port"},
                                                        {ViewButton::Daily, "Daily Usage"},
                                                        {ViewButton::Hourly, "Hourly Usage"},
                                                        {ViewButton::Weekdays, "Usage by day of week"}};
    for (const auto& [view, title] : views) {
        RangedFile f;
        f.setRange(QStringLiteral("2011-05-30T06"), QStringLiteral("2011-06-01"));
        f.renderAgain(view, DisplayUnit::Current);
        EXPECT_NE(f.target.findText(QString::fromLatin1(title) + QStringLiteral(", 30 May 2011 06:00 - 1 Jun 2011")),
                  nullptr)
            << title;
    }
}

TEST(FileRange, DailyChartHasAColumnPerDayOfTheRange)
{
    RangedFile f;
    f.setRange(QStringLiteral("2011-05-30"), QStringLiteral("2011-06-01"));
    f.renderAgain(ViewButton::Daily, DisplayUnit::Current);
    std::vector<Op> bars;
    for (const Op& op : f.target.ofKind(Op::Fill))
        if (op.colour == QColor(128, 128, 128))
            bars.push_back(op);
    // 30 May keeps its column although the file holds just its last 7 hours.
    ASSERT_EQ(bars.size(), 3u);
    // Port 2 uses more each day.
    EXPECT_LT(bars[1].y2, bars[0].y2);
    EXPECT_LT(bars[2].y2, bars[1].y2);
    EXPECT_NE(f.target.findText(QStringLiteral("30/05")), nullptr);
    EXPECT_EQ(f.target.findText(QStringLiteral("29/05")), nullptr);
    EXPECT_EQ(f.target.findText(QStringLiteral("02/06")), nullptr);
}

// A period of the history narrows by its hours' instants: a local day of 25 hours keeps them all.
TEST(FileRange, APeriodOfTheHistoryNarrowsToTheRangesHours)
{
    // Must be set up before the local times below are turned into instants.
    const TimeZone berlin("Europe/Berlin");
    const qint64 start = QDateTime(QDate(2025, 10, 25), QTime(0, 0)).toSecsSinceEpoch();
    // 73 hours are three local days of 24, 25 and 24 hours. Hour h uses h, so the sum shows which
    // hours were taken.
    UsageSeries period(start, 73, {{1, QStringLiteral("Pump"), 11, 230, 1.0f, true}});
    for (int h = 0; h < 73; ++h)
        period.at(0, h) = {1000 + h, float(h)};
    ViewFixture v;
    v.ctx.series = &period;
    v.ctx.unit = DisplayUnit::Current;
    v.ctx.range = InstantRange{*PeriodDate::parse(QStringLiteral("2025-10-26"), false),
                               *PeriodDate::parse(QStringLiteral("2025-10-26"), true)};
    v.prepare();
    FileView::figures(v.ctx);
    // 26 October is hours 24 to 48. Taking 24 hours for a day would lose the last one, and the
    // total would be 852 instead of 900.
    EXPECT_EQ(v.file.LastSlot - v.file.FirstSlot + 1, 25);
    EXPECT_DOUBLE_EQ(v.file.GrandTotal, (24 + 48) * 25 / 2.0); // hours 24..48
    const QByteArray copy = ClipboardText::utf8(v.file, v.editors.DevName.text, v.ctx.unit, v.ctx.locale);
    // The clock goes back from 03:00 to 02:00 that night, so two different hours bear the same
    // text.
    EXPECT_EQ(copy.count("2025-10-26 02:00\t"), 2);
    EXPECT_FALSE(copy.contains("2025-10-27 00:00\t"));
}

// A per-sample file keeps the samples of the range, drawn across the width.
TEST(FileRange, APerSampleFileKeepsTheRangesSamples)
{
    StagedFile f;
    ASSERT_TRUE(DownloadFileMaker::write(f.path(), PerSampleLine::file({QStringLiteral("2011-05-01 23:30:00"),
                                                                         QStringLiteral("2011-05-02 06:00:00"),
                                                                         QStringLiteral("2011-05-02 18:00:00"),
                                                                         QStringLiteral("2011-05-03 00:00:00")})));
    f.ctx.range = InstantRange{*PeriodDate::parse(QStringLiteral("2011-05-02"), false),
                               *PeriodDate::parse(QStringLiteral("2011-05-02"), true)};
    f.renderAgain(ViewButton::Detail, DisplayUnit::Current);
    // 06:00 and 18:00 remain; 23:30 lies before the range, and 00:00 on 3 May is its end and so
    // outside.
    ASSERT_EQ(f.file.SampleCount, 2);
    std::vector<Op> bars;
    for (const Op& op : f.target.ofKind(Op::Fill))
        if (op.colour == f.ctx.colours.PortColour[1])
            bars.push_back(op);
    ASSERT_EQ(bars.size(), 2u);
    const double plotLeft = 14 * f.ctx.CW;
    // 06:00 is 6/24 of the day and 18:00 is 18/24, hence a quarter and three quarters of the plot.
    EXPECT_NEAR(bars[0].x1, plotLeft + (f.ctx.W - plotLeft) / 4, 1e-6);
    EXPECT_NEAR(bars[1].x1, plotLeft + (f.ctx.W - plotLeft) * 3 / 4, 1e-6);
}

}
