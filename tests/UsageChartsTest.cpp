/*
 * Checks the weekday, hourly and daily charts by drawing them into a recording target and reading
 * back bars, column boxes, value labels and colour key. The fixture's draw() prepares the context,
 * runs the file summary and draws the chart; its helpers then tell the recorded operations apart
 * by kind, direction and height. Expected bar ends follow from the value's share of the full scale
 * between the base line and the top of the columns. Further tests take the two helpers that keep
 * labels apart and lay out the key on their own, without a chart.
 */
#include "support/ViewFixture.h"
#include "views/ColourKey.h"
#include "views/FileSummary.h"
#include "views/LabelSpace.h"
#include "views/PortColours.h"
#include "views/UsageCharts.h"

#include <gtest/gtest.h>

namespace {

using Op = RecordingTarget::Op;

struct ChartFixture : ViewFixture {
    explicit ChartFixture(ViewButton view, bool printer = false) : ViewFixture(1920, 1080, printer)
    {
        memoryFile(day(2011, 5, 30), 18, 1, 30); // Monday 30 May 18:00 .. Wednesday 1 June 00:00
        ctx.view = view;
        // 900 pixels at 15 twips each; the charts take this as the height of their picture.
        ctx.windowInnerHeight = 900 * 15;
    }
    void draw()
    {
        prepare();
        FileSummary::run(ctx);
        // Drop what was recorded so far: the helpers below read the first box and neighbouring
        // operations, which must all come from the chart.
        target.reset();
        UsageCharts::draw(ctx);
    }
    // The base line as long as the key fits below it. A long key moves the line up, and then
    // base() gives the real position.
    double y0() const { return 0.9 * target.scaleHeight(); }
    // The height of a bar at full scale, from the base line up to five text lines below the top. A
    // value v on a full scale f therefore ends at y0() - H() * v / f.
    double H() const { return 0.9 * target.scaleHeight() - 5 * ctx.LH; }
    // Value labels: the texts printed on the nine value lines, top first.
    std::vector<QString> valueLabels() const
    {
        // A value label is recognised by order alone: it is the text recorded directly after a
        // line. Drawing anything between a value line and its label would empty this list.
        std::vector<QString> labels;
        const std::vector<Op> ops = target.recorded();
        // Written as i + 1 < size so that an empty recording, whose unsigned size minus 1 would
        // wrap round, gives no step.
        for (size_t i = 0; i + 1 < ops.size(); ++i)
            if (ops[i].kind == Op::Line && ops[i + 1].kind == Op::Text)
                labels.push_back(ops[i + 1].text);
        return labels;
    }
    // The bars: filled from their base upwards (the key's boxes are drawn downwards).
    std::vector<Op> fills() const
    {
        // Heights grow downwards, so a bar ends at a y2 above its y1. An empty bar has both equal
        // and is kept, which lets tests count one bar per day even without usage.
        std::vector<Op> bars;
        for (const Op& op : target.ofKind(Op::Fill))
            if (op.y2 <= op.y1 + 1e-9)
                bars.push_back(op);
        return bars;
    }
    // The base line, where the columns' boxes end.
    double base() const
    {
        // Boxes may be recorded from either end, so the larger y is the base. At least one box
        // must have been drawn before this is called.
        const Op box = target.ofKind(Op::Box).front();
        return std::max(box.y1, box.y2);
    }
    // The key: the texts below the category labels.
    std::vector<Op> keyTexts() const
    {
        // Labels on the base line start at the base itself and the key a full line lower, so half
        // a line separates the two safely.
        std::vector<Op> key;
        for (const Op& op : target.ofKind(Op::Text))
            if (op.y1 > base() + 0.5 * ctx.LH)
                key.push_back(op);
        return key;
    }
};

std::vector<QString> labelsFor(double fs, const QString& prefix, const QString& suffix, const QLocale& locale)
{
    // Nine labels from the full scale down to 0 in steps of an eighth: for 20 they are 20, 17.5,
    // 15 and so on. Six significant digits without trailing zeros match the 'g' format.
    std::vector<QString> labels;
    for (int k = 0; k <= 8; ++k)
        labels.push_back(prefix + locale.toString(fs - k * fs / 8, 'g', 6) + suffix);
    return labels;
}

TEST(UsageCharts, FullScaleSteps)
{
    // The full scale is the next multiple of 20 above the largest value, never equal to it: 19.99
    // gives 20, but 20 gives 40. Nothing, or a negative value, still gives 20, so there is no
    // division by 0.
    const std::pair<double, double> cases[] = {{0, 20}, {19.99, 20}, {20, 40}, {39.99, 40}, {40, 60}, {-3, 20}};
    for (const auto& [largest, fs] : cases)
        EXPECT_DOUBLE_EQ(UsageCharts::fullScale(largest), fs) << largest;
}

TEST(UsageCharts, ValueLabelsOfEveryChartStandLeftOfItsFirstColumn)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    for (ViewButton view : {ViewButton::Weekdays, ViewButton::Hourly, ViewButton::Daily}) {
        for (double size : {8.0, 12.0, 24.0}) {
            ChartFixture v(view);
            v.ctx.fontSize = size;
            v.draw();
            std::vector<QString> expected = labelsFor(20, " ", "kWh", english);
            // The 0 on the base line would touch the first day's label, which is centred on
            // the day's left edge: it is left out.
            if (view == ViewButton::Daily)
                expected.pop_back();
            EXPECT_EQ(v.valueLabels(), expected) << int(view) << " at " << size << " pt";
            // The first box recorded is the leftmost column, so its x1 is the limit for the value
            // labels, less one blank.
            const double firstColumn = v.target.ofKind(Op::Box).front().x1;
            const double blank = v.target.textWidth(QStringLiteral(" "));
            for (const Op& label : v.target.ofKind(Op::Text))
                if (label.text.endsWith(QStringLiteral("kWh"))) {
                    EXPECT_LE(label.x1 + v.target.textWidth(label.text), firstColumn - blank)
                        << int(view) << " at " << size << " pt: " << label.text.toStdString();
                }
            // The picture's height comes from the window, so no font size may change it.
            EXPECT_DOUBLE_EQ(v.ctx.pictureHeight, 900 * 15);
        }
    }
}

TEST(UsageCharts, LargestDayOf20GivesForty)
{
    ChartFixture v(ViewButton::Daily);
    v.usePort(1, QStringLiteral("A"), 1);
    // Samples 7 to 11 are the hours 01:00 to 05:00 of 31 May; five times 4 makes the 20.
    for (int s = 7; s <= 11; ++s)
        v.setUsage(1, s, 4); // 20 on 31 May
    v.file.MaxDayTotal = 20;
    v.draw();
    EXPECT_EQ(v.valueLabels().front(), QStringLiteral(" 40kWh"));
    const std::vector<Op> bars = v.fills();
    ASSERT_EQ(bars.size(), 4u); // 30 May, 31 May, 1 June and the empty day after
    // The largest day is exactly 20, so the scale goes to 40 and the bar reaches half the height.
    EXPECT_NEAR(bars[1].y2, v.y0() - v.H() * 20 / 40, 1e-6);
}

TEST(UsageCharts, CurrencyAndDecimalSeparator)
{
    ChartFixture v(ViewButton::Weekdays);
    v.ctx.unit = DisplayUnit::Currency;
    v.ctx.currencySymbol = QStringLiteral("€");
    // The locale decides the decimal separator, here a comma. The currency symbol stands before
    // the number with a blank, whereas kWh follows it directly.
    v.ctx.locale = QLocale(QLocale::German, QLocale::Germany);
    v.draw();
    const std::vector<QString> labels = v.valueLabels();
    ASSERT_EQ(labels.size(), 9u);
    EXPECT_EQ(labels[0], QStringLiteral(" € 20"));
    EXPECT_EQ(labels[1], QStringLiteral(" € 17,5"));
    EXPECT_EQ(labels[8], QStringLiteral(" € 0"));
}

TEST(UsageCharts, WeekdayBarsOfASingleWeek)
{
    ChartFixture v(ViewButton::Weekdays);
    v.file.WeekCount = 1;
    // The first index is the day, with Sunday as 1, and the second the week, counted from 1.
    v.file.DayTotals[2][1] = 10; // Monday
    v.file.DayTotals[3][1] = 5;
    v.file.MaxDayTotal = 10;
    v.draw();
    // 0.825 right of the columns; left of them at least 0.3, more where the labels need it.
    EXPECT_DOUBLE_EQ(v.target.scaleLeft() + v.target.scaleWidth(), 8.7);
    EXPECT_LE(v.target.scaleLeft(), -0.3);
    const std::vector<Op> bars = v.fills();
    ASSERT_EQ(bars.size(), 7u);
    for (int d = 1; d <= 7; ++d) {
        const Op& bar = bars[size_t(d - 1)];
        // A column is 9 / 8 = 1.125 wide and its bars take 0.9 in the middle, so 0.1125 stays free
        // on each side. Monday's bar runs from 1.2375 to 2.1375.
        EXPECT_NEAR(bar.x1, (d - 1) * 9.0 / 8 + (9.0 / 8 - 0.9) / 2, 1e-9) << d; // in the column's middle
        EXPECT_NEAR(bar.x2 - bar.x1, 0.9, 1e-9) << d;
        EXPECT_NEAR(bar.y1, v.y0(), 1e-6);
        EXPECT_EQ(bar.colour, PortColours::standard().PortColour[1]);
    }
    // A largest day of 10 gives a full scale of 20, so Monday reaches half the height, Tuesday a
    // quarter, and Sunday stays on the base line.
    EXPECT_NEAR(bars[1].y2, v.y0() - v.H() * 10 / 20, 1e-6);
    EXPECT_NEAR(bars[2].y2, v.y0() - v.H() * 5 / 20, 1e-6);
    EXPECT_NEAR(bars[0].y2, v.y0(), 1e-6);

    const Op* title = v.target.findText(QStringLiteral("Usage by day of week"));
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->bold);
    EXPECT_NEAR(title->y1, 3 * v.ctx.LH, 1e-6);
    const Op* sunday = v.target.findText(QStringLiteral("Sun"));
    ASSERT_NE(sunday, nullptr);
    // The label is centred over its column: Sunday's middle is at half of 1.125, or 0.5625.
    EXPECT_NEAR(sunday->x1 + v.target.textWidth(QStringLiteral("Sun")) / 2, 0.5 * 9 / 8, 1e-9);
    EXPECT_NEAR(sunday->y1, 4 * v.ctx.LH, 1e-6);
    const std::vector<Op> boxes = v.target.ofKind(Op::Box);
    ASSERT_EQ(boxes.size(), 7u);
    EXPECT_NEAR(boxes[6].x2, 7 * 9.0 / 8, 1e-9);
    EXPECT_NEAR(boxes[6].y1, 5 * v.ctx.LH, 1e-6);
}

TEST(UsageCharts, WeekdayGroupsOfSeveralWeeksSideBySide)
{
    ChartFixture v(ViewButton::Weekdays);
    v.file.WeekCount = 3;
    v.draw();
    const std::vector<Op> bars = v.fills();
    // Three bars for each of seven days, drawn even though all totals are 0. They come day by day,
    // with the weeks in order inside each day.
    ASSERT_EQ(bars.size(), 21u);
    for (int w = 1; w <= 3; ++w) {
        EXPECT_EQ(bars[size_t(w - 1)].colour, PortColours::standard().PortColour[size_t(w)]);
        // The weeks share the 0.9 of a single bar, here 0.3 each, and touch without a gap.
        EXPECT_NEAR(bars[size_t(w - 1)].x2 - bars[size_t(w - 1)].x1, 0.9 / 3, 1e-9);
    }
    EXPECT_NEAR(bars[1].x1, bars[0].x2, 1e-9);
}

TEST(UsageCharts, WeekBarsLieInsideTheirDayColumn)
{
    // 13 weeks go beyond the ten colours, which then start again: week 10 takes colour 0, week 11
    // colour 1 and week 13 colour 3.
    for (int n : {1, 2, 4, 5, 13}) {
        ChartFixture v(ViewButton::Weekdays);
        v.file.WeekCount = n;
        for (int w = 1; w <= n; ++w)
            v.file.DayTotals[1][size_t(w)] = float(w);
        v.file.MaxDayTotal = float(n);
        v.draw();
        const std::vector<Op> bars = v.fills();
        ASSERT_EQ(bars.size(), size_t(7 * n)) << n;
        const double column = 9.0 / 8;
        for (size_t i = 0; i < bars.size(); ++i) {
            // Turns the position in the recording back into day and week. With 4 weeks, bar 5 is
            // day 5 / 4 + 1 = 2 and week 5 % 4 + 1 = 2.
            const int d = int(i) / n + 1;
            const int w = int(i) % n + 1;
            EXPECT_GE(bars[i].x1, (d - 1) * column - 1e-9) << n << " weeks, day " << d << " week " << w;
            EXPECT_LE(bars[i].x2, d * column + 1e-9) << n << " weeks, day " << d << " week " << w;
            EXPECT_EQ(bars[i].colour, PortColours::standard().PortColour[size_t(w % 10)]);
            if (w > 1) {
                EXPECT_NEAR(bars[i].x1, bars[i - 1].x2, 1e-9);
            }
        }
    }
}

TEST(UsageCharts, TitlesStandOverTheMiddleOfTheirCharts)
{
    const struct {
        ViewButton view;
        const char* title;
    } cases[] = {{ViewButton::Weekdays, "Usage by day of week"}, {ViewButton::Hourly, "Hourly Usage"},
                 {ViewButton::Daily, "Daily Usage"}};
    for (const auto& c : cases) {
        ChartFixture v(c.view);
        v.draw();
        const Op* title = v.target.findText(QString::fromLatin1(c.title));
        ASSERT_NE(title, nullptr) << c.title;
        // The middle of the columns in the chart's own scale (which the target keeps).
        const std::vector<Op> boxes = v.target.ofKind(Op::Box);
        // Boxes are recorded from left to right, so the first and the last one give the outer
        // edges of the columns.
        const double middle = (boxes.front().x1 + boxes.back().x2) / 2;
        v.target.setBold(true);
        EXPECT_NEAR(title->x1 + v.target.textWidth(title->text) / 2, middle, 1e-9) << c.title;
    }
}

// Whether two texts share any area, or lie side by side closer than a blank.
bool crowded(RecordingTarget& t, const Op& a, const Op& b)
{
    // Each text is measured in the font it was recorded with; the target is left in the second
    // text's font.
    t.setFontSize(a.fontSize);
    t.setBold(a.bold);
    const double blank = t.textWidth(QStringLiteral(" "));
    const QRectF ra(a.x1, a.y1, t.textWidth(a.text), t.textHeight());
    t.setFontSize(b.fontSize);
    t.setBold(b.bold);
    const QRectF rb(b.x1, b.y1, t.textWidth(b.text), t.textHeight());
    // Only the sides of the first text are widened by a blank, not its top and bottom, so lines
    // directly below each other are allowed. Rectangles that merely touch do not intersect, so
    // exactly one blank between two texts is enough.
    return ra.adjusted(-blank, 0, blank, 0).intersects(rb);
}

TEST(UsageCharts, LabelsStayInThePictureAndApartOfAnyOther)
{
    // 87 days with a largest day of 1000, at the smallest and the largest font.
    for (ViewButton view : {ViewButton::Weekdays, ViewButton::Hourly, ViewButton::Daily}) {
        for (double size : {8.0, 24.0}) {
            ChartFixture v(view);
            // The samples are numbered from 0 here: 87 days of 24 hours end with number 2087.
            v.memoryFile(ViewFixture::day(2011, 3, 7), 0, 0, 87 * 24 - 1);
            v.usePort(1, QStringLiteral("Boiler"), 1);
            // 999 needs a full scale of 1000, which gives the widest value labels. Sample 40 is
            // 16:00 on the second day.
            v.setUsage(1, 40, 999);
            v.file.WeekCount = 13;
            v.file.MaxDayTotal = 999;
            v.ctx.fontSize = size;
            v.draw();
            std::vector<Op> texts = v.target.ofKind(Op::Text);
            const double left = v.target.scaleLeft(), right = left + v.target.scaleWidth();
            for (const Op& text : texts) {
                v.target.setFontSize(text.fontSize);
                v.target.setBold(text.bold);
                EXPECT_GE(text.x1, left - 1e-9) << text.text.toStdString() << " at " << size << "pt";
                EXPECT_LE(text.x1 + v.target.textWidth(text.text), right + 1e-9) << text.text.toStdString();
            }
            // Compares each pair once, with titles, value labels, category labels and key all in
            // the same list.
            for (size_t i = 0; i < texts.size(); ++i)
                for (size_t j = i + 1; j < texts.size(); ++j)
                    EXPECT_FALSE(crowded(v.target, texts[i], texts[j]))
                        << int(view) << " at " << size << "pt: '" << texts[i].text.toStdString() << "' and '"
                        << texts[j].text.toStdString() << "'";
        }
    }
    ChartFixture daily(ViewButton::Daily);
    daily.memoryFile(ViewFixture::day(2011, 3, 7), 0, 0, 87 * 24 - 1);
    daily.file.MaxDayTotal = 999;
    daily.draw();
    // "1000kWh" starts at the picture's left edge, not left of it where "00kWh" would show.
    const Op* top = daily.target.findText(QStringLiteral(" 1000kWh"));
    ASSERT_NE(top, nullptr);
    // The value labels need more room here than the scale has to the left of the first day, so the
    // widest one is moved to the edge and not cut.
    EXPECT_DOUBLE_EQ(top->x1, daily.target.scaleLeft());
}

void expectKey(const std::vector<Op>& key, const std::vector<std::pair<QString, int>>& expected)
{
    // A failed ASSERT leaves this function but not the test that called it, so a caller must check
    // the size itself before it uses an element.
    ASSERT_EQ(key.size(), expected.size());
    for (size_t i = 0; i < key.size(); ++i) {
        EXPECT_EQ(key[i].text, expected[i].first);
        EXPECT_EQ(key[i].colour, PortColours::standard().PortColour[size_t(expected[i].second)]) << i;
    }
}

TEST(UsageCharts, KeysNameThePortsInUseAndTheWeeksInTheirColours)
{
    ChartFixture hourly(ViewButton::Hourly);
    hourly.usePort(1, QStringLiteral("Boiler"), 1);
    hourly.usePort(12, QStringLiteral("Lathe"), 2);
    hourly.setUsage(1, 2, 3);
    hourly.draw();
    const std::vector<Op> ports = hourly.keyTexts();
    // Port 12 has colour 2: the ten colours repeat, so the last digit of the port number selects
    // one.
    expectKey(ports, {{QStringLiteral("01 Boiler"), 1}, {QStringLiteral("12 Lathe"), 2}});
    // Below the hour labels, so that it hides no bar.
    ASSERT_FALSE(ports.empty());
    EXPECT_GE(ports[0].y1, hourly.y0() + hourly.ctx.LH);

    ChartFixture week(ViewButton::Weekdays);
    week.file.WeekCount = 2;
    // Weeks begin on Sunday: 5 June 2011 is one, while the first week starts on Monday 30 May, the
    // file's first day. The key shows each week by that date.
    week.file.WeekFirstDay[1] = ViewFixture::day(2011, 5, 30);
    week.file.WeekFirstDay[2] = ViewFixture::day(2011, 6, 5);
    week.draw();
    expectKey(week.keyTexts(), {{QStringLiteral("30/05"), 1}, {QStringLiteral("05/06"), 2}});
}

TEST(UsageCharts, AKeyTooLongForTheFootRaisesTheBaseLine)
{
    ChartFixture v(ViewButton::Hourly, true);
    // Thirty entries at 24 points take more rows than fit in the tenth of the page below the usual
    // base line.
    for (int p = 1; p <= 30; ++p)
        v.usePort(p, QStringLiteral("Compressor"), p);
    v.setUsage(1, 2, 3);
    v.ctx.fontSize = 24;
    v.draw();
    const std::vector<Op> key = v.keyTexts();
    ASSERT_EQ(key.size(), 30u);
    const double base = v.base();
    // Heights grow downwards, so a smaller value means that the line has moved up.
    EXPECT_LT(base, v.y0());
    for (const Op& text : key) {
        EXPECT_GE(text.y1, base + v.ctx.LH - 1e-6) << text.text.toStdString();
        v.target.setFontSize(text.fontSize);
        EXPECT_LE(text.y1 + v.target.textHeight(), v.target.scaleHeight() + 1e-6) << text.text.toStdString();
    }
    // The bars must stand on the raised line too; had they kept the usual one, they would run into
    // the key.
    for (const Op& bar : v.fills())
        EXPECT_NEAR(bar.y1, base, 1e-6);
}

TEST(UsageCharts, PerSampleWeekdayChartShowsOneEmptyWeek)
{
    ChartFixture v(ViewButton::Weekdays);
    v.file.FileFormat = 1;
    // A count of 0 weeks must still give the seven columns with one empty bar each, as a single
    // week would.
    v.file.WeekCount = 0;
    v.draw();
    const std::vector<Op> bars = v.fills();
    ASSERT_EQ(bars.size(), 7u);
    for (const Op& bar : bars)
        EXPECT_NEAR(bar.y2, bar.y1, 1e-9);
}

TEST(UsageCharts, HourlyStacksAndTotalsFollowTheUseBoxes)
{
    ChartFixture v(ViewButton::Hourly);
    v.usePort(1, QStringLiteral("A"), 1);
    v.usePort(2, QStringLiteral("B"), 2);
    v.setUsage(1, 2, 3);  // 20:00 on 30 May
    // Sample 26 is 24 hours after sample 2, so both fall into the column for 20h, where port 1
    // adds up to 3 + 5 = 8.
    v.setUsage(1, 26, 5); // 20:00 on 31 May
    v.setUsage(2, 2, 4);
    v.setUsage(2, 3, 30); // 21:00
    // An unticked port is left out of the scale but is still drawn. That is the one way a stack
    // can pass the top of this chart.
    v.editors.ChkUse[2].checked = false;
    v.draw();
    // The full scale follows ticked ports only: 8 at 20h, so 20.
    EXPECT_EQ(v.valueLabels().front(), QStringLiteral(" 20kWh"));
    const std::vector<Op> bars = v.fills();
    // Hours without usage record no fill, so there are two bars at 20h and one at 21h.
    ASSERT_EQ(bars.size(), 3u);
    const double y0 = v.y0(), H = v.H();
    // The bar of hour h runs from h + 0.2 to h + 0.8.
    EXPECT_NEAR(bars[0].x1, 20.2, 1e-9);
    EXPECT_NEAR(bars[0].x2, 20.8, 1e-9);
    EXPECT_NEAR(bars[0].y1, y0, 1e-6);
    EXPECT_NEAR(bars[0].y2, y0 - H * 8 / 20, 1e-6);
    EXPECT_EQ(bars[0].colour, PortColours::standard().PortColour[1]);
    EXPECT_NEAR(bars[1].y1, y0 - H * 8 / 20, 1e-6); // port 2 stacked on port 1
    // Port 1's 8 and port 2's 4 make 12 of 20.
    EXPECT_NEAR(bars[1].y2, y0 - H * 12 / 20, 1e-6);
    // Port 2's 30 at 21h passes the top: it is cut there and marked.
    EXPECT_NEAR(bars[2].x1, 21.2, 1e-9);
    EXPECT_NEAR(bars[2].y2, 5 * v.ctx.LH, 1e-6);
    const std::vector<Op> marks = v.target.ofKind(Op::Triangle);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_NEAR(marks[0].y1, 5 * v.ctx.LH, 1e-6);
    // The mark is centred on the column, whose middle is half an hour after its start.
    EXPECT_NEAR((marks[0].x1 + marks[0].x2) / 2, 21.5, 1e-9);

    const std::vector<Op> boxes = v.target.ofKind(Op::Box);
    ASSERT_EQ(boxes.size(), 24u);
    EXPECT_NEAR(boxes[23].x1, 23, 1e-9);
    EXPECT_NEAR(boxes[23].y2, 5 * v.ctx.LH, 1e-6);
}

TEST(UsageCharts, HourlyLabelsSkippedWithAWideFont)
{
    for (double size : {12.0, 48.0}) {
        ChartFixture v(ViewButton::Hourly);
        v.ctx.fontSize = size;
        v.draw();
        std::vector<Op> labels;
        // The value labels end in h as well, from kWh, so the length of three is what picks out
        // the hour labels.
        for (const Op& op : v.target.ofKind(Op::Text))
            if (op.text.endsWith(QLatin1Char('h')) && op.text.size() == 3)
                labels.push_back(op);
        ASSERT_FALSE(labels.empty());
        EXPECT_EQ(labels.front().text, QStringLiteral("00h"));
        // Each label must start where the one before it ends, or further right. At the large size
        // that drops 01h, since 00h already covers its place.
        for (size_t i = 1; i < labels.size(); ++i)
            EXPECT_GE(labels[i].x1, labels[i - 1].x1 + v.target.textWidth(labels[i - 1].text) - 1e-9);
        if (size == 12)
            EXPECT_EQ(labels.size(), 24u);
        else {
            EXPECT_LT(labels.size(), 24u);
            EXPECT_EQ(v.target.findText(QStringLiteral("01h")), nullptr);
        }
    }
}

TEST(UsageCharts, DailyChartHasAnExtraEmptyDay)
{
    ChartFixture v(ViewButton::Daily);
    v.usePort(1, QStringLiteral("A"), 1);
    v.usePort(2, QStringLiteral("B"), 2);
    v.setUsage(1, 1, 2);  // 30 May 19:00
    // Midnight belongs to the day it starts: sample 6 counts for 31 May and sample 30 for 1 June.
    v.setUsage(1, 6, 3);  // 31 May 00:00
    v.setUsage(2, 6, 7);
    v.setUsage(1, 30, 1); // 1 June 00:00
    // The daily bars add up ticked ports only, so port 2's 7 must not appear: 31 May shows 3, not
    // 10.
    v.editors.ChkUse[2].checked = false;
    v.file.MaxDayTotal = 10;
    v.draw();
    const double start = v.file.StartDate;
    EXPECT_DOUBLE_EQ(v.target.scaleLeft(), start - 1);
    // One unit is one day. The three days of the file get one day of room on the left and two on
    // the right, the first of which holds the extra empty column.
    EXPECT_DOUBLE_EQ(v.target.scaleWidth(), 3 + 3);

    const std::vector<Op> boxes = v.target.ofKind(Op::Box);
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_NEAR(boxes[3].x1, start + 3, 1e-9);
    const std::vector<Op> bars = v.fills();
    ASSERT_EQ(bars.size(), 4u);
    const double y0 = v.y0(), H = v.H();
    // One total for each day and 0 for the extra one; the largest day of 10 gives the full scale
    // of 20 used below.
    const double expected[] = {2, 3, 1, 0};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(bars[i].x1, start + i + 0.2, 1e-9);
        EXPECT_NEAR(bars[i].x2, start + i + 0.8, 1e-9);
        EXPECT_EQ(bars[i].colour, QColor(128, 128, 128));
        EXPECT_NEAR(bars[i].y2, y0 - H * expected[i] / 20, 1e-6) << i;
    }
    const Op* label = v.target.findText(QStringLiteral("31/05"));
    ASSERT_NE(label, nullptr);
    // A day's label is centred on the left edge of its column, where the day begins, and not on
    // the middle of the bar.
    EXPECT_NEAR(label->x1 + v.target.textWidth(label->text) / 2, start + 1, 1e-9);
    EXPECT_NEAR(label->y1, y0, 1e-6);
    EXPECT_NE(v.target.findText(QStringLiteral("02/06")), nullptr);

    // Value labels end a blank and a half before the first day's box.
    const Op* top = v.target.findText(QStringLiteral(" 20kWh"));
    ASSERT_NE(top, nullptr);
    EXPECT_NEAR(top->x1 + v.target.textWidth(top->text), start - 1.5 * v.target.textWidth(QStringLiteral(" ")), 1e-9);
}

// A label asked for at or beyond either end of the scale is moved inside the picture, whole,
// and one at the right end ends there.
TEST(LabelSpace, ALabelAtEitherEndOfTheScaleStaysInside)
{
    const QString text = QStringLiteral("1000kWh");
    RecordingTarget t(800, 600);
    // The scale runs from -50 to 950. With a left edge of 0, code that mixed up width and right
    // edge would go unnoticed.
    t.setScale(-50, 0, 1000, 600); // a left edge that is not 0
    const double left = t.scaleLeft(), right = left + t.scaleWidth(), width = t.textWidth(text);
    const struct {
        const char* where;
        double x;
        double drawnAt;
    } cases[] = {{"the right end", right, right - width},
                 {"beyond the right end", right + 200, right - width},
                 {"the left end", left, left},
                 {"beyond the left end", left - 200, left},
                 {"inside", left + 300, left + 300}};
    for (const auto& c : cases) {
        t.reset();
        // A new object for each case: it remembers the labels it has printed, and one from an
        // earlier case could make print() refuse this one.
        LabelSpace labels(t);
        ASSERT_TRUE(labels.print(c.x, 100, text)) << c.where;
        const Op* drawn = t.findText(text);
        ASSERT_NE(drawn, nullptr) << c.where;
        EXPECT_NEAR(drawn->x1, c.drawnAt, 1e-9) << c.where;
        EXPECT_GE(drawn->x1, left - 1e-9) << c.where;
        EXPECT_LE(drawn->x1 + width, right + 1e-9) << c.where;
    }
}

// An entry wider than the room between the edges takes a row of its own from the top row
// down: no empty row above it, and the key is one row per such entry.
TEST(ColourKey, AnEntryWiderThanTheRoomTakesOneRowFromTheTop)
{
    RecordingTarget t(800, 600);
    t.resetScale();
    const QString wide = QString(40, QLatin1Char('W'));
    // The room is half of what the text alone needs, so the entry cannot fit in any row, not even
    // an empty one.
    const double x1 = 300, x2 = x1 + t.textWidth(wide) / 2, top = 1000, LH = t.textHeight();
    for (size_t n : {1u, 2u}) {
        const ColourKey key(std::vector<ColourKey::Entry>(n, ColourKey::Entry{Qt::red, wide}));
        // Two such entries take two rows. Starting a new row before the first entry as well would
        // make it three.
        EXPECT_NEAR(key.height(t, x1, x2), double(n) * LH, 1e-9) << n;
        t.reset();
        key.draw(t, x1, x2, top);
        const std::vector<Op> texts = t.ofKind(Op::Text);
        ASSERT_EQ(texts.size(), n);
        for (size_t row = 0; row < n; ++row) {
            EXPECT_NEAR(texts[row].y1, top + double(row) * LH, 1e-9) << n << " entries, row " << row;
            EXPECT_GT(texts[row].x1, x1) << "after its colour box";
            // The text begins after its colour box, but no further right than the width of "0 ",
            // so the row starts at the left edge although the entry is too wide.
            EXPECT_LT(texts[row].x1, x1 + t.textWidth(QStringLiteral("0 ")) + 1e-9) << "at the left edge";
        }
    }
}

// The daily chart's day labels as trying every day gives them: each centred on its day,
// printed where a blank stays free.
TEST(UsageCharts, DailyLabelsAreThoseOfEveryDayTried)
{
    struct Case {
        QDate start;
        int days;
        double fontSize;
    };
    // The chart shows at most 100,000 days: the centuries case is cut there.
    const Case cases[] = {{QDate(2011, 5, 30), 3, 12},     {QDate(2011, 3, 7), 87, 24}, {QDate(2012, 2, 1), 800, 8},
                          {QDate(1990, 3, 4), 14700, 12}, {QDate(1900, 1, 1), 2958101, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start.toString(Qt::ISODate).toStdString() + " + " + std::to_string(c.days) + " days");
        ChartFixture v(ViewButton::Daily);
        v.file.FileFormat = 1;
        v.file.StartDate = ViewFixture::day(c.start.year(), c.start.month(), c.start.day());
        v.file.EndDate = v.file.StartDate + c.days;
        v.ctx.fontSize = c.fontSize;
        v.draw();
        std::vector<Op> labels;
        for (const Op& op : v.target.ofKind(Op::Text))
            if (std::abs(op.y1 - v.y0()) < 1e-6)
                labels.push_back(op);

        // The reference target needs the same size, font and horizontal scale as the chart's: text
        // widths in days depend on all three.
        RecordingTarget t(int(v.target.deviceWidth()), int(v.target.deviceHeight()));
        t.setFont(v.target.fontName(), c.fontSize);
        t.setHorizontalScale(v.target.scaleLeft(), v.target.scaleWidth());
        LabelSpace space(t);
        const int shown = std::min(c.days, 100000);
        // Runs one past the number of days because the extra empty day has a label as well.
        for (int i = 0; i <= shown; ++i) {
            const double d = v.file.StartDate + i;
            // Dates are day numbers counted from 30 December 1899, so 1 January 1900 is number 2.
            const QString text = QDate(1899, 12, 30).addDays(qint64(d)).toString(QStringLiteral("dd/MM"));
            space.print(d - t.textWidth(text) / 2, v.y0(), text);
        }
        const std::vector<Op> expected = t.ofKind(Op::Text);
        ASSERT_EQ(labels.size(), expected.size());
        // Two empty lists would also be equal, so at least two labels are required for the
        // comparison to mean anything.
        ASSERT_GE(labels.size(), 2u);
        for (size_t i = 0; i < labels.size(); ++i) {
            EXPECT_EQ(labels[i].text, expected[i].text) << i;
            EXPECT_DOUBLE_EQ(labels[i].x1, expected[i].x1) << i;
        }
    }
}

TEST(UsageCharts, OnPaperTheChartFillsThePage)
{
    ChartFixture v(ViewButton::Daily, true);
    v.draw();
    // The chart is drawn on the page it is given and must not start another one.
    EXPECT_TRUE(v.target.ofKind(Op::NewPage).empty());
    const std::vector<Op> boxes = v.target.ofKind(Op::Box);
    ASSERT_FALSE(boxes.empty());
    // The column boxes run from the base line at 0.9 of the page up to five text lines below its
    // top, the same proportions as in the window.
    EXPECT_NEAR(boxes[0].y1, 0.9 * v.target.scaleHeight(), 1e-6);
    EXPECT_NEAR(boxes[0].y2, 5 * v.ctx.LH, 1e-6);
}

}
