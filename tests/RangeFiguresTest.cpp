/*
 * Checks the table of figures per port over the shown slots: total, share, peak, means, lowest and
 * highest day, and hours with a reading. One fixture builds hours whose results can be worked out
 * by hand; the other tests compare the figures with the Totals table, the clipboard copy and the
 * drawn view. Usage has to be in the cells and PortPass::run has to have gone over the current
 * slots before RangeFigures::compute is called. The row with port 0 stands for all ports together.
 */
#include "support/ViewFixture.h"
#include "support/StagedFile.h"
#include "views/ClipboardText.h"
#include "views/PortPass.h"
#include "views/RangeFigures.h"
#include "views/TotalsColumns.h"
#include "views/UnitText.h"

#include <gtest/gtest.h>

namespace {

// From Monday 2 March 2026 20:00, 57 hours in kWh: the 2nd and the 5th are part-days, the
// 3rd and 4th whole. Port 1 draws 1 kWh an hour but 5.25 at 02:00 on the 4th and has no
// reading 12:00..17:00 that day; port 2 draws 2 kWh in every hour.
struct KnownHours : ViewFixture {
    // The slots passed in limit what is shown, while the hours filled in are the same for each
    // case. Slot 0 is 20:00 on the 2nd, so slots 4 to 27 are the 3rd, 28 to 51 the 4th, and 52 to
    // 56 the start of the 5th.
    KnownHours(int firstSlot, int lastSlot)
    {
        memoryFile(day(2026, 3, 2), 20, firstSlot, lastSlot);
        usePort(1, QStringLiteral("Boiler"), 11);
        usePort(2, QStringLiteral("Pump"), 12);
        for (int s = 0; s <= 56; ++s) {
            // Slot 40 is 12:00 on the 4th and slot 45 is 17:00.
            const bool gap = s >= 40 && s <= 45;
            hour(1, s, gap ? 0 : s == 30 ? 5.25f : 1, !gap);
            hour(2, s, 2, true);
        }
        ctx.unit = DisplayUnit::Power;
        prepare();
        PortPass::run(ctx);
    }
    // Writes the usage straight into the cell and marks separately whether there was a reading, so
    // an hour without one can be told from an hour in which nothing was used.
    void hour(int p, int s, float kWh, bool reading)
    {
        setUsage(p, s, kWh);
        file.cell(p, s).Hits = reading ? 1 : 0;
        file.cell(p, s).Meter = reading ? 1000 + s : 0;
    }
    QStringList rows()
    {
        QStringList out;
        for (const PortFigures& r : RangeFigures::compute(file, ctx.unit))
            out << RangeFigures::cells(r, file, ctx.locale).join(QLatin1Char('|'));
        return out;
    }
};

TEST(RangeFigures, PeakMeansDaysAndHoursOfKnownHours)
{
    // Port 1 over the whole file: 50 hours of 1 kWh and one of 5.25 give 55.25, shown as 55. The
    // mean divides by the 51 hours with a reading, not by 57: 1.083 an hour, or 26.00 a day. Its
    // share, 55.25 of 169.25, is 32.6% and shows as 32, cut and not rounded. The 4th is the lowest
    // day with 17 + 5.25 = 22.25. Where hours or days tie, as for port 2, the earliest is named.
    const struct Case {
        const char* name;
        int first, last;
        QStringList rows;
    } cases[] = {
        {"whole file: the part-days at either end are never the lowest day",
         0,
         56,
         {"1|Boiler|55|32|5.250|2026-03-04 02:00|1.083|26.00|22.25 (2026-03-04)|24.00 (2026-03-03)|51|57",
          "2|Pump|114|67|2.000|2026-03-02 20:00|2.000|48.00|48.00 (2026-03-03)|48.00 (2026-03-03)|57|57",
          "all||169|100|7.250|2026-03-04 02:00|2.969|71.26|70.25 (2026-03-04)|72.00 (2026-03-03)|57|57"}},
        {"one whole day shown",
         28,
         51,
         {"1|Boiler|22|31|5.250|2026-03-04 02:00|1.236|29.67|22.25 (2026-03-04)|22.25 (2026-03-04)|18|24",
          "2|Pump|48|68|2.000|2026-03-04 00:00|2.000|48.00|48.00 (2026-03-04)|48.00 (2026-03-04)|24|24",
          "all||70|100|7.250|2026-03-04 02:00|2.927|70.25|70.25 (2026-03-04)|70.25 (2026-03-04)|24|24"}},
        {"hours without a reading have no peak or means, and a part-day no lowest day",
         40,
         45,
         {"1|Boiler|0|0|||||||0|6", "2|Pump|12|100|2.000|2026-03-04 12:00|2.000|48.00|||6|6",
          "all||12|100|2.000|2026-03-04 12:00|2.000|48.00|||6|6"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KnownHours f(c.first, c.last);
        // Compared as one block of text, so a failure shows the whole table and a missing or extra
        // row is noticed too.
        EXPECT_EQ(f.rows().join(QLatin1Char('\n')).toStdString(), c.rows.join(QLatin1Char('\n')).toStdString());
    }
}

// The Totals view of the 30-port test file, in that unit.
bool totalsOfTheFullFile(StagedFile& f, DisplayUnit unit)
{
    QFile full(QStringLiteral(ORVA_TEST_DATA "/full-30ports.CSV"));
    // The test data is copied to the staged path, and the view is then rendered again from there.
    if (!full.open(QIODevice::ReadOnly) || !DownloadFileMaker::write(f.path(), full.readAll()))
        return false;
    f.renderAgain(ViewButton::Totals, unit);
    return !f.ctx.noData;
}

// The whole file gives each port the total and share the Totals table shows.
TEST(RangeFigures, WholeFileGivesTheTotalsTablesFigures)
{
    StagedFile f;
    ASSERT_TRUE(totalsOfTheFullFile(f, DisplayUnit::Power));
    const std::vector<PortFigures> figures = RangeFigures::compute(f.file, f.ctx.unit);
    // 30 ports and the row for all of them.
    ASSERT_EQ(figures.size(), 31u);
    for (const PortFigures& r : figures) {
        if (r.port == 0)
            continue;
        SCOPED_TRACE(r.port);
        const QStringList cells = RangeFigures::cells(r, f.file, f.ctx.locale);
        // Cell 2 is the total and cell 3 the share, both without their unit, which the Totals
        // table attaches to the number.
        EXPECT_EQ(cells[2] + QStringLiteral("kWh"), TotalsColumns::totalText(f.ctx, r.port));
        EXPECT_EQ(cells[3] + QStringLiteral("%"), TotalsColumns::shareText(f.ctx, r.port));
        EXPECT_NE(f.target.findText(TotalsColumns::totalText(f.ctx, r.port)), nullptr);
    }
}

// Over a part of the file, each port's total is what its hourly rows of the copy add up to.
TEST(RangeFigures, ARangesTotalsAreTheSumsOfTheCopysHourlyRows)
{
    StagedFile f;
    ASSERT_TRUE(totalsOfTheFullFile(f, DisplayUnit::ApparentPower));
    f.file.FirstSlot += 100;
    f.file.LastSlot -= 200;
    // The passes made while rendering covered the whole file, so the pass is repeated for the
    // narrowed slots before anything is computed from them.
    PortPass::run(f.ctx);

    std::array<double, 31> sums{};
    const QList<QByteArray> lines = ClipboardText::utf8(f.file, QString(), f.ctx.unit, f.ctx.locale).split('\n');
    int hours = 0;
    // The hourly rows start after seven lines of heading and end at a blank line. Lines end in CR
    // LF, so after splitting at the LF a blank one is a lone "\r".
    for (qsizetype i = 7; i < lines.size() && lines[i] != "\r"; ++i, ++hours) {
        const QList<QByteArray> cells = lines[i].trimmed().split('\t');
        // Cell 0 comes before the ports' columns, so port p is in cell p. A cell missing at the
        // end of a row counts as 0.
        for (int p = 1; p <= 30; ++p)
            sums[size_t(p)] += cells.value(p).toDouble();
    }
    // Guards the sums: a loop that stopped early or ran into another section would give a
    // different number of rows than the inclusive slot range.
    ASSERT_EQ(hours, f.file.LastSlot - f.file.FirstSlot + 1);
    for (const PortFigures& r : RangeFigures::compute(f.file, f.ctx.unit)) {
        SCOPED_TRACE(r.port);
        EXPECT_EQ(r.hoursInRange, hours);
        if (r.port != 0) {
            // The copy's hourly values have decimals and the total has none, so the sum is rounded
            // once, at the end.
            EXPECT_EQ(RangeFigures::cells(r, f.file, f.ctx.locale)[2], QString::number(std::round(sums[size_t(r.port)])));
        }
    }
}

// The Figures view draws every figure, on a picture tall and wide enough for the table.
TEST(RangeFigures, FiguresViewDrawsEveryFigure)
{
    StagedFile f;
    f.logPort(1, 1, 30);
    f.logPort(2, 5, 30, 25);
    f.render(ViewButton::Figures, QDateTime(QDate(2011, 6, 1), QTime(0, 20)), 30);
    ASSERT_FALSE(f.ctx.noData);
    EXPECT_NE(f.target.findText(QStringLiteral("Figures in Ah")), nullptr);
    const std::vector<PortFigures> figures = RangeFigures::compute(f.file, f.ctx.unit);
    ASSERT_EQ(figures.size(), 31u); // every port is in use without a side file
    double lowest = 0;
    for (const PortFigures& r : figures)
        for (const QString& cell : RangeFigures::cells(r, f.file, f.ctx.locale)) {
            // A figure that does not exist, such as the peak of a port without readings, is an
            // empty cell and has no text to look for.
            if (cell.isEmpty())
                continue;
            SCOPED_TRACE(cell.toStdString());
            const RecordingTarget::Op* text = f.target.findText(cell);
            ASSERT_NE(text, nullptr);
            // y grows downwards, so the largest bottom edge belongs to the lowest text.
            lowest = std::max(lowest, text->y2);
        }
    // Text ending below the picture's height would be cut off in the window.
    EXPECT_LT(lowest, f.ctx.pictureHeight);
}

}
