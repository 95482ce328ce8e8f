/*
 * Checks where DetailGraph::draw puts the bands, scales, bars and texts of the ports by inspecting
 * the operations a recording target collects. A test fills a fixture with ports and usage or
 * samples, runs the passes that precede the drawing, then looks operations up by kind, colour or
 * text. Two layouts are covered: hourly bands from a memory image, 4.5 rows apart, and per-sample
 * bands, 7 rows apart. Expected positions are written in text rows (LH) and columns (CW), with y
 * growing downwards. Many checks index operations in recorded order, so the drawing order matters
 * too.
 */
#include "support/ViewFixture.h"
#include "views/DetailGraph.h"
#include "views/FileSummary.h"
#include "views/PortColours.h"
#include "views/PortPass.h"

#include <gtest/gtest.h>

namespace {

using Op = RecordingTarget::Op;

// A memory-image file of 2011-05-30 18:00 .. 2011-06-01 00:00 (slots 1..30) drawn as Detail.
struct DetailFixture : ViewFixture {
    // Slot n is drawn at hour 18 + n from the first midnight, so slot 30 lands on hour 48, the
    // start of 1 June, and the plot spans three days.
    explicit DetailFixture(bool printer = false, int heightPx = 1080) : ViewFixture(1920, heightPx, printer)
    {
        memoryFile(day(2011, 5, 30), 18, 1, 30);
        ctx.view = ViewButton::Detail;
    }
    // As a rendering does: the per-port pass adds up the totals the bands print.
    void draw()
    {
        prepare();
        FileSummary::run(ctx);
        PortPass::run(ctx);
        // Comes after the passes, so that what FileSummary recorded is dropped and the tests'
        // counts and indexes see the graph's operations alone.
        target.reset();
        DetailGraph::draw(ctx);
    }
    std::vector<Op> texts() const { return target.ofKind(Op::Text); }
};

struct ScaleCase {
    float maxUsage;
    double fullScale;
    std::vector<QString> labels;
};

TEST(DetailGraph, FullScaleAndItsLabels)
{
    // The labels are three, two and one quarters of the full scale: 56 gives 42, 28 and 14. A
    // maximum of exactly 4 already moves up to 8, while 3.99 stays at 4, and 60 is the ceiling
    // even for 300.
    const ScaleCase cases[] = {{1, 4, {" 3 ", " 2 ", " 1 "}},       {20, 24, {" 18 ", " 12 ", " 6 "}},
                               {20.5f, 24, {" 18 ", " 12 ", " 6 "}}, {48, 56, {" 42 ", " 28 ", " 14 "}},
                               {48.1f, 60, {" 45 ", " 30 ", " 15 "}}, {3.99f, 4, {" 3 ", " 2 ", " 1 "}},
                               {4, 8, {" 6 ", " 4 ", " 2 "}},        {300, 60, {" 45 ", " 30 ", " 15 "}}};
    for (const ScaleCase& c : cases) {
        EXPECT_DOUBLE_EQ(DetailGraph::fullScale(c.maxUsage), c.fullScale) << c.maxUsage;
        DetailFixture v;
        v.usePort(7, QStringLiteral("Pump"), 12345);
        v.file.MaxUsage = c.maxUsage;
        v.draw();
        const std::vector<Op> texts = v.texts();
        ASSERT_GE(texts.size(), 3u);
        // Band n of the hourly layout starts at 4.5 * LH * (n + 1): 9 rows for the first, 13.5 for
        // the second.
        const double top = 9 * v.ctx.LH;
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(texts[size_t(k)].text, c.labels[size_t(k)]) << c.maxUsage;
            // A label starts half a row above its value line and ends at column 13, one column
            // short of the plot.
            EXPECT_NEAR(texts[size_t(k)].y1, top + (k + 0.5) * v.ctx.LH, 1e-6);
            EXPECT_NEAR(texts[size_t(k)].x1 + v.target.textWidth(c.labels[size_t(k)]), 13 * v.ctx.CW, 1e-6);
        }
    }
}

TEST(DetailGraph, PortInUseWithoutUsageIsStillBanded)
{
    DetailFixture v;
    v.ctx.unit = DisplayUnit::Current;
    v.usePort(7, QStringLiteral("Pump"), 12345, 230, 0.95f);
    v.draw();
    const double LH = v.ctx.LH, W = v.ctx.W, top = 9 * LH;
    const PortColours& colours = PortColours::standard();

    const std::vector<Op> fills = v.target.ofKind(Op::Fill);
    ASSERT_EQ(fills.size(), 1u); // the background only: no bars
    EXPECT_EQ(fills[0].colour, colours.PortTint[7]);
    EXPECT_NEAR(fills[0].x1, 0, 1e-6);
    EXPECT_NEAR(fills[0].y1, top, 1e-6);
    EXPECT_NEAR(fills[0].x2, W, 1e-6);
    EXPECT_NEAR(fills[0].y2, top + 4 * LH, 1e-6);

    std::vector<Op> valueLines, midnights;
    // Grey tells the value lines from the day lines; a line in an unexpected colour would be taken
    // for a midnight and upset the count below.
    for (const Op& op : v.target.ofKind(Op::Line))
        (op.colour == QColor(177, 177, 177) ? valueLines : midnights).push_back(op);
    ASSERT_EQ(valueLines.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(valueLines[size_t(k)].x1, 14 * v.ctx.CW, 1e-6);
        EXPECT_NEAR(valueLines[size_t(k)].x2, W, 1e-6);
        EXPECT_NEAR(valueLines[size_t(k)].y1, top + (k + 1) * LH, 1e-6);
    }
    ASSERT_EQ(midnights.size(), 3u); // 30 May, 31 May, 1 June
    // The first 14 columns are kept for texts; the rest is split evenly into three calendar days,
    // though the records cover just 30 hours.
    const double dayWidth = (W - 14 * v.ctx.CW) / 3;
    for (int d = 0; d < 3; ++d) {
        EXPECT_NEAR(midnights[size_t(d)].x1, 14 * v.ctx.CW + d * dayWidth, 1e-6);
        EXPECT_NEAR(midnights[size_t(d)].y1, top, 1e-6);
        EXPECT_NEAR(midnights[size_t(d)].y2, top + 4 * LH, 1e-6);
    }

    const Op* name = v.target.findText(QStringLiteral(" Pump"));
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->bold);
    EXPECT_NEAR(name->y1, top, 1e-6);
    const Op* serial = v.target.findText(QStringLiteral(" P07: SN12345"));
    ASSERT_NE(serial, nullptr);
    EXPECT_FALSE(serial->bold);
    EXPECT_NEAR(serial->y1, top + LH, 1e-6);
    const Op* volt = v.target.findText(QStringLiteral(" 230V 0.95"));
    ASSERT_NE(volt, nullptr);
    EXPECT_NEAR(volt->y1, top + 3 * LH, 1e-6);
    const Op* total = v.target.findText(QStringLiteral(" 0Ah"));
    ASSERT_NE(total, nullptr);
    EXPECT_NEAR(total->x1, v.ctx.CW, 1e-6);
    EXPECT_NEAR(total->y1, top + 2 * LH, 1e-6); // between the serial number and the voltage lines

    const std::vector<Op> frames = v.target.ofKind(Op::Box);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].colour, QColor(Qt::black));
    EXPECT_NEAR(frames[0].y2, top + 4 * LH, 1e-6);
}

TEST(DetailGraph, BarsCoverTheMiddleOfEachHour)
{
    DetailFixture v;
    v.usePort(2, QStringLiteral("A"), 1);
    v.usePort(12, QStringLiteral("B"), 2);
    v.setUsage(2, 1, 2.5f);
    v.setUsage(12, 6, 1.0f);
    v.setUsage(12, 30, 4.0f);
    v.file.MaxUsage = 4;
    v.draw();
    const double LH = v.ctx.LH, W = v.ctx.W, plotLeft = 14 * v.ctx.CW;
    const double hourWidth = (W - plotLeft) / 3 / 24;
    // A maximum of exactly 4 selects the next full scale, so in a band of four rows one unit is
    // half a row and 2.5 reaches 1.25 rows.
    const double barScale = 4 * LH / 8; // full scale 8

    std::vector<Op> bars;
    for (const Op& op : v.target.ofKind(Op::Fill))
        if (op.colour == PortColours::standard().PortColour[2])
            bars.push_back(op);
    ASSERT_EQ(bars.size(), 3u); // port 2's slot and both of port 12 (entry 12 mod 10)
    // Bands are stacked by the order of the ports in use, not by port number, so port 12 takes the
    // second place.
    const double base2 = 9 * LH + 4 * LH, base12 = 13.5 * LH + 4 * LH;
    struct Expected { int hour; double base; double v; };
    const Expected expected[] = {{18 + 1, base2, 2.5}, {18 + 6, base12, 1.0}, {18 + 30, base12, 4.0}};
    // A bar leaves a tenth of its hour free on both sides. It is recorded from the base upwards,
    // so y2 is the smaller coordinate.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(bars[i].x1, plotLeft + (expected[i].hour + 0.1) * hourWidth, 1e-6);
        EXPECT_NEAR(bars[i].x2, plotLeft + (expected[i].hour + 0.9) * hourWidth, 1e-6);
        EXPECT_NEAR(bars[i].y1, expected[i].base, 1e-6);
        EXPECT_NEAR(bars[i].y2, expected[i].base - expected[i].v * barScale, 1e-6);
    }
    EXPECT_NE(v.target.findText(QStringLiteral(" 5kWh")), nullptr);
    EXPECT_NE(v.target.findText(QStringLiteral(" 2kWh")), nullptr); // 2.5: halves to even, as in Totals
}

TEST(DetailGraph, AnHourAboveTheFullScaleIsCutAtTheBandsTopAndMarked)
{
    DetailFixture v;
    v.usePort(1, QStringLiteral("A"), 1);
    v.setUsage(1, 3, 82);
    v.setUsage(1, 9, 30);
    v.file.MaxUsage = 82; // a full scale of 60
    v.draw();
    const double LH = v.ctx.LH, top = 9 * LH, base = top + 4 * LH;
    std::vector<Op> bars;
    for (const Op& op : v.target.ofKind(Op::Fill))
        if (op.colour == PortColours::standard().PortColour[1])
            bars.push_back(op);
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_NEAR(bars[0].y2, top, 1e-6); // not 82/60 of the band up
    // 30 of 60 is half the band, two rows: cutting the other hour must not change the scale of
    // this one.
    EXPECT_NEAR(bars[1].y2, base - 30 * 4 * LH / 60, 1e-6);
    const std::vector<Op> marks = v.target.ofKind(Op::Triangle);
    ASSERT_EQ(marks.size(), 1u); // the cut bar's only
    EXPECT_NEAR(marks[0].y1, top, 1e-6);
    EXPECT_LT(marks[0].y2, base);
    EXPECT_NEAR((marks[0].x1 + marks[0].x2) / 2, (bars[0].x1 + bars[0].x2) / 2, 1e-6);
    EXPECT_NE(v.target.findText(QStringLiteral(" 112kWh")), nullptr); // the total counts the whole hour
}

// A name as wide as ten W's stays left of the scale's labels, in a smaller size; a short
// one keeps the chosen size.
TEST(DetailGraph, AWideNameStepsDownLeftOfTheScaleLabels)
{
    for (double size : {8.0, 12.0, 24.0}) {
        DetailFixture v;
        v.ctx.fontSize = size;
        v.usePort(1, QStringLiteral("WWWWWWWWWW"), 1);
        v.usePort(2, QStringLiteral("Pump"), 2);
        v.draw();
        const Op* wide = v.target.findText(QStringLiteral(" WWWWWWWWWW"));
        const Op* label = v.target.findText(QStringLiteral(" 3 "));
        ASSERT_NE(wide, nullptr);
        ASSERT_NE(label, nullptr);
        EXPECT_LT(wide->fontSize, size);
        // The measured width depends on the target's current font, so the bold face and reduced
        // size of the name are set again before measuring.
        v.target.setBold(true);
        v.target.setFontSize(wide->fontSize);
        EXPECT_LE(wide->x1 + v.target.textWidth(wide->text), label->x1 + 1e-9) << size << " pt";
        const Op* pump = v.target.findText(QStringLiteral(" Pump"));
        ASSERT_NE(pump, nullptr);
        EXPECT_EQ(pump->fontSize, size);
    }
}

TEST(DetailGraph, TotalsInEachUnit)
{
    const struct {
        DisplayUnit unit;
        QString text;
    } cases[] = {{DisplayUnit::Current, " 13Ah"},
                 {DisplayUnit::ApparentPower, " 13kVAh"},
                 {DisplayUnit::Power, " 13kWh"},
                 {DisplayUnit::Currency, " €13"}};
    for (const auto& c : cases) {
        DetailFixture v;
        v.ctx.unit = c.unit;
        v.usePort(1, QStringLiteral("A"), 1);
        // The same 12.6 in all four quantities rounds to 13, so the cases differ in their unit
        // text alone.
        HourCell& cell = v.file.cell(1, 3);
        cell.Ah = cell.KVAh = cell.KWh = cell.Cost = 12.6f;
        v.draw();
        EXPECT_NE(v.target.findText(c.text), nullptr) << c.text.toStdString();
    }
}

TEST(DetailGraph, PowerFactorUsesTheLocaleSeparator)
{
    DetailFixture v;
    // The power factor must follow the context's locale and keep two decimals: 0.8 becomes 0,80.
    v.ctx.locale = QLocale(QLocale::German, QLocale::Germany);
    v.usePort(1, QStringLiteral("A"), 1, 110, 0.8f);
    v.draw();
    EXPECT_NE(v.target.findText(QStringLiteral(" 110V 0,80")), nullptr);
}

TEST(DetailGraph, PortsOutOfUseGetNoBand)
{
    DetailFixture v;
    v.usePort(3, QStringLiteral("A"), 1);
    v.usePort(9, QStringLiteral("B"), 2);
    // An InUse value of 2 excludes port 5 in spite of its name, and it leaves no gap: port 9 moves
    // up to the second band.
    v.file.Ports[5].InUse = 2;
    v.file.Ports[5].Name = QStringLiteral("Not in use");
    v.draw();
    EXPECT_EQ(v.target.findText(QStringLiteral(" Not in use")), nullptr);
    EXPECT_NEAR(v.target.findText(QStringLiteral(" B"))->y1, 13.5 * v.ctx.LH, 1e-6);
    EXPECT_EQ(v.target.ofKind(Op::Box).size(), 2u);
}

TEST(DetailGraph, OnPaperBandsBreakAcrossPages)
{
    DetailFixture v(true);
    for (int p = 1; p <= 30; ++p)
        v.usePort(p, QStringLiteral("Port%1").arg(p), 100 + p);
    v.draw();
    const double LH = v.ctx.LH, pageHeight = v.target.scaleHeight();

    int pages = 1;
    // The height already left behind on earlier pages. Subtracting it turns a position in one
    // continuous column of bands into a position on the current page.
    double offset = 0;
    bool afterBreak = false;
    int bandsSeen = 0;
    for (const Op& op : v.target.recorded()) {
        if (op.kind == Op::NewPage) {
            ++pages;
            afterBreak = true;
            continue;
        }
        // Waiting for the tint of the next expected port skips other fills. A missing or misplaced
        // band then fails a position check or leaves the count short of 30.
        if (op.kind != Op::Fill || op.colour != PortColours::standard().PortTint[size_t((bandsSeen + 1) % 10)])
            continue;
        const double top = 4.5 * LH * (bandsSeen + 2);
        if (afterBreak) {
            // Only a band that would not have fitted on the previous page starts a new one.
            EXPECT_GT(top + 6 * LH - offset, pageHeight) << "band " << bandsSeen + 1;
            // The first band of a new page starts two rows below its top: a band at 27 rows gives
            // an offset of 25.
            offset = top - 2 * LH;
            afterBreak = false;
        }
        EXPECT_NEAR(op.y1, top - offset, 1e-6) << "band " << bandsSeen + 1;
        // A band is four rows high, so this asks for two spare rows beneath it.
        EXPECT_LE(op.y1 + 6 * LH, pageHeight + 1e-6) << "band " << bandsSeen + 1;
        ++bandsSeen;
    }
    EXPECT_EQ(bandsSeen, 30);
    EXPECT_GE(pages, 3);
}

TEST(DetailGraph, OnScreenNoPageIsStarted)
{
    DetailFixture v(false);
    for (int p = 1; p <= 30; ++p)
        v.usePort(p, QStringLiteral("Port%1").arg(p), 100 + p);
    v.draw();
    EXPECT_TRUE(v.target.ofKind(Op::NewPage).empty());
    EXPECT_NEAR(v.target.findText(QStringLiteral(" Port30"))->y1, 4.5 * v.ctx.LH * 31, 1e-6);
}

struct SampleFixture : ViewFixture {
    explicit SampleFixture(bool printer = false) : ViewFixture(1920, 1080, printer)
    {
        // Format 1 selects the per-sample bands, and the date range below makes the plot one day
        // wide.
        file.FileFormat = 1;
        file.StartDate = day(2010, 3, 5);
        file.EndDate = file.StartDate + 1;
        ctx.view = ViewButton::Detail;
    }
    void addSample(double hour, int port, int value)
    {
        // Dates count in days, so an hour is added as a fraction: 8 becomes a third of a day.
        // SampleCount has to be kept equal to the list's size.
        file.Samples.push_back({file.StartDate + hour / 24, port, value});
        file.SampleCount = int(file.Samples.size());
    }
};

TEST(DetailGraph, PerSampleBands)
{
    SampleFixture v;
    v.file.Ports[4] = PortRecord{QStringLiteral("Lathe"), 777, 230, 0.9f, {}, 0, 1};
    v.file.Ports[6] = PortRecord{QStringLiteral("Drill"), 778, 110, 1.0f, {}, 0, 1};
    // The samples alternate between the ports, yet the bars are expected grouped by port: both of
    // port 4 first, then both of port 6.
    v.addSample(8, 4, 1000);
    v.addSample(12, 6, 500);
    v.addSample(9, 4, 250);
    v.addSample(14, 6, 10000000); // 200000 twips: cut at its band's top
    v.prepare();
    FileSummary::run(v.ctx);
    v.target.reset();
    DetailGraph::draw(v.ctx);
    const double LH = v.ctx.LH, W = v.ctx.W, CW = v.ctx.CW, plotLeft = 14 * CW;

    const std::vector<Op> frames = v.target.ofKind(Op::Box);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_NEAR(frames[0].x1, 15, 1e-6);
    EXPECT_NEAR(frames[0].x2, W - 15, 1e-6);
    // Frames are four rows high and start at multiples of seven rows, which leaves three rows
    // between bands.
    EXPECT_NEAR(frames[0].y1, 7 * LH, 1e-6);
    EXPECT_NEAR(frames[1].y1, 14 * LH, 1e-6);
    EXPECT_NEAR(frames[1].y2, 18 * LH, 1e-6);

    const Op* name = v.target.findText(QStringLiteral("Lathe"));
    ASSERT_NE(name, nullptr);
    EXPECT_NEAR(name->x1, CW, 1e-6);
    EXPECT_NEAR(name->y1, 7.5 * LH, 1e-6);
    EXPECT_NEAR(v.target.findText(QStringLiteral("P04: SN777"))->y1, 8.5 * LH, 1e-6);
    EXPECT_NEAR(v.target.findText(QStringLiteral("230V @ 0.90"))->y1, 9.5 * LH, 1e-6);
    EXPECT_NE(v.target.findText(QStringLiteral("110V @ 1.00")), nullptr);

    const std::vector<Op> bars = v.target.ofKind(Op::Fill);
    ASSERT_EQ(bars.size(), 4u);
    const double dayWidth = W - plotLeft;
    EXPECT_NEAR(bars[0].x1, plotLeft + dayWidth * 8 / 24, 1e-3);
    // A bar is 22.5 seconds wide on the time axis, as 86400 / 3840 = 22.5.
    EXPECT_NEAR(bars[0].x2 - bars[0].x1, dayWidth / 3840, 1e-3);
    EXPECT_NEAR(bars[0].y1, 11 * LH, 1e-6);
    EXPECT_NEAR(bars[0].y1 - bars[0].y2, 20, 1e-6); // 1000 / 50 twips
    EXPECT_EQ(bars[0].colour, PortColours::standard().PortColour[4]);
    EXPECT_NEAR(bars[1].y1 - bars[1].y2, 5, 1e-6);
    EXPECT_EQ(bars[2].colour, PortColours::standard().PortColour[6]);
    EXPECT_NEAR(bars[3].y2, 14 * LH, 1e-6);
    EXPECT_EQ(v.target.ofKind(Op::Triangle).size(), 1u);
}

TEST(DetailGraph, PerSampleBandsStartAtTheTopOfANewPage)
{
    SampleFixture v(true);
    for (int p = 1; p <= 30; ++p) {
        v.file.Ports[size_t(p)] = PortRecord{QStringLiteral("S%1").arg(p), p, 230, 1.0f, {}, 0, 1};
        v.addSample(10, p, 100);
    }
    v.prepare();
    FileSummary::run(v.ctx);
    v.target.reset();
    DetailGraph::draw(v.ctx);
    const double LH = v.ctx.LH;
    // Without a page break the check for the top of a page would not run and the loop would prove
    // little.
    ASSERT_FALSE(v.target.ofKind(Op::NewPage).empty());
    bool afterBreak = false;
    for (const Op& op : v.target.recorded()) {
        if (op.kind == Op::NewPage) {
            afterBreak = true;
        } else if (afterBreak && op.kind == Op::Box) {
            // In this layout the first band after a break starts at the very top, unlike the
            // hourly bands with their two rows above.
            EXPECT_NEAR(op.y1, 0, 1e-6);
            afterBreak = false;
        }
        if (op.kind == Op::Box) {
            EXPECT_LE(op.y1 + 6 * LH, v.target.scaleHeight() + 1e-6);
        }
    }
}

}

namespace {

TEST(DetailGraph, PictureGrowsToHoldEveryBand)
{
    // Five ports in use, one of them with records: the picture was sized for one band.
    DetailFixture v;
    for (int p = 1; p <= 5; ++p)
        v.usePort(p, QStringLiteral("P%1").arg(p), p);
    v.prepare();
    // One band's height is 4.5 * 4 = 18 rows, while the fifth band ends at row 31, so drawing must
    // enlarge the picture to 4.5 * 8 = 36 rows.
    v.ctx.setPictureHeight(4.5 * v.ctx.LH * (1 + 3));
    FileSummary::run(v.ctx);
    DetailGraph::draw(v.ctx);
    EXPECT_DOUBLE_EQ(v.ctx.pictureHeight, 4.5 * v.ctx.LH * (5 + 3));
    const std::vector<Op> frames = v.target.ofKind(Op::Box);
    EXPECT_LE(frames.back().y2, v.target.scaleHeight());

    // A picture that is tall enough keeps its height.
    DetailFixture tall;
    tall.usePort(1, QStringLiteral("A"), 1);
    tall.prepare();
    tall.ctx.setPictureHeight(50000);
    FileSummary::run(tall.ctx);
    DetailGraph::draw(tall.ctx);
    EXPECT_DOUBLE_EQ(tall.ctx.pictureHeight, 50000);
}

TEST(DetailGraph, PerSampleBandsAllFitThePicture)
{
    SampleFixture v;
    for (int p = 1; p <= 30; ++p) {
        v.file.Ports[size_t(p)] = PortRecord{QStringLiteral("S%1").arg(p), p, 230, 1.0f, {}, 0, 1};
        v.addSample(10, p, 100);
    }
    v.prepare();
    // This height suits 30 hourly bands, 148.5 rows, but per-sample bands stand 7 rows apart and
    // end at row 214, so the picture has to grow here as well.
    v.ctx.setPictureHeight(4.5 * v.ctx.LH * (30 + 3));
    FileSummary::run(v.ctx);
    DetailGraph::draw(v.ctx);
    const std::vector<Op> frames = v.target.ofKind(Op::Box);
    ASSERT_EQ(frames.size(), 6u + 30); // the summary's boxes, then the bands
    EXPECT_NEAR(frames.back().y2, 7 * v.ctx.LH * 30 + 4 * v.ctx.LH, 1e-6);
    EXPECT_LE(frames.back().y2, v.target.scaleHeight());
}

}
