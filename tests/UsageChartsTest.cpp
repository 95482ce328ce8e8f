#include "support/ViewFixture.h"
#include "views/FileSummary.h"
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
        ctx.windowInnerHeight = 900 * 15;
    }
    void draw()
    {
        prepare();
        FileSummary::run(ctx);
        target.reset();
        UsageCharts::draw(ctx);
    }
    double y0() const { return 0.9 * target.scaleHeight(); }
    double H() const { return 0.9 * target.scaleHeight() - 5 * ctx.LH; }
    // Value labels: the texts printed on the nine value lines, top first.
    std::vector<QString> valueLabels() const
    {
        std::vector<QString> labels;
        const std::vector<Op> ops = target.recorded();
        for (size_t i = 0; i + 1 < ops.size(); ++i)
            if (ops[i].kind == Op::Line && ops[i + 1].kind == Op::Text)
                labels.push_back(ops[i + 1].text);
        return labels;
    }
    std::vector<Op> fills() const { return target.ofKind(Op::Fill); }
};

std::vector<QString> labelsFor(double fs, const QString& prefix, const QString& suffix, const QLocale& locale)
{
    std::vector<QString> labels;
    for (int k = 0; k <= 8; ++k)
        labels.push_back(prefix + locale.toString(fs - k * fs / 8, 'g', 6) + suffix);
    return labels;
}

TEST(UsageCharts, FullScaleSteps)
{
    const std::pair<double, double> cases[] = {{0, 20}, {19.99, 20}, {20, 40}, {39.99, 40}, {40, 60}, {-3, 20}};
    for (const auto& [largest, fs] : cases)
        EXPECT_DOUBLE_EQ(UsageCharts::fullScale(largest), fs) << largest;
}

TEST(UsageCharts, ValueLabelsOfEveryChart)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    for (ViewButton view : {ViewButton::Weekdays, ViewButton::Hourly, ViewButton::Daily}) {
        ChartFixture v(view);
        v.draw();
        EXPECT_EQ(v.valueLabels(), labelsFor(20, " ", "kWh", english)) << int(view);
        EXPECT_EQ(v.valueLabels()[1], QStringLiteral(" 17.5kWh"));
        EXPECT_DOUBLE_EQ(v.ctx.pictureHeight, 900 * 15);
    }
}

TEST(UsageCharts, LargestDayOf20GivesForty)
{
    ChartFixture v(ViewButton::Daily);
    v.usePort(1, QStringLiteral("A"), 1);
    for (int s = 7; s <= 11; ++s)
        v.setUsage(1, s, 4); // 20 on 31 May
    v.file.MaxDayTotal = 20;
    v.draw();
    EXPECT_EQ(v.valueLabels().front(), QStringLiteral(" 40kWh"));
    const std::vector<Op> bars = v.fills();
    ASSERT_EQ(bars.size(), 4u); // 30 May, 31 May, 1 June and the empty day after
    EXPECT_NEAR(bars[1].y2, v.y0() - v.H() * 20 / 40, 1e-6);
}

TEST(UsageCharts, CurrencyAndDecimalSeparator)
{
    ChartFixture v(ViewButton::Hourly);
    v.ctx.unit = 3;
    v.ctx.currencySymbol = QStringLiteral("€");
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
    v.file.DayTotals[2][1] = 10; // Monday
    v.file.DayTotals[3][1] = 5;
    v.file.MaxDayTotal = 10;
    v.draw();
    EXPECT_DOUBLE_EQ(v.target.scaleLeft(), -0.3);
    EXPECT_DOUBLE_EQ(v.target.scaleWidth(), 9);
    const std::vector<Op> bars = v.fills();
    ASSERT_EQ(bars.size(), 7u);
    for (int d = 1; d <= 7; ++d) {
        const Op& bar = bars[size_t(d - 1)];
        EXPECT_NEAR(bar.x1, (d - 1) * 9.0 / 8 + 0.675, 1e-9) << d;
        EXPECT_NEAR(bar.x2 - bar.x1, 0.9, 1e-9) << d;
        EXPECT_NEAR(bar.y1, v.y0(), 1e-6);
        EXPECT_EQ(bar.colour, PortColours::standard().PortColour[1]);
    }
    EXPECT_NEAR(bars[1].y2, v.y0() - v.H() * 10 / 20, 1e-6);
    EXPECT_NEAR(bars[2].y2, v.y0() - v.H() * 5 / 20, 1e-6);
    EXPECT_NEAR(bars[0].y2, v.y0(), 1e-6);

    const Op* title = v.target.findText(QStringLiteral("Usage by day of week"));
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->bold);
    EXPECT_NEAR(title->y1, 3 * v.ctx.LH, 1e-6);
    const Op* sunday = v.target.findText(QStringLiteral("Sun"));
    ASSERT_NE(sunday, nullptr);
    EXPECT_NEAR(sunday->x1 + v.target.textWidth(QStringLiteral("Sun")) / 2, -0.3 + 0.5 * 9 / 8, 1e-9);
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
    ASSERT_EQ(bars.size(), 21u);
    for (int w = 1; w <= 3; ++w) {
        EXPECT_EQ(bars[size_t(w - 1)].colour, PortColours::standard().PortColour[size_t(w)]);
        EXPECT_NEAR(bars[size_t(w - 1)].x2 - bars[size_t(w - 1)].x1, 0.9 / 3, 1e-9);
    }
    EXPECT_NEAR(bars[1].x1, bars[0].x2, 1e-9);
}

TEST(UsageCharts, PerSampleWeekdayChartShowsOneEmptyWeek)
{
    ChartFixture v(ViewButton::Weekdays);
    v.file.FileFormat = 1;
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
    v.setUsage(1, 26, 5); // 20:00 on 31 May
    v.setUsage(2, 2, 4);
    v.setUsage(2, 3, 30); // 21:00
    v.editors.ChkUse[2].checked = false;
    v.draw();
    // The full scale follows ticked ports only: 8 at 20h, so 20.
    EXPECT_EQ(v.valueLabels().front(), QStringLiteral(" 20kWh"));
    const std::vector<Op> bars = v.fills();
    ASSERT_EQ(bars.size(), 3u);
    const double y0 = v.y0(), H = v.H();
    EXPECT_NEAR(bars[0].x1, 20.2, 1e-9);
    EXPECT_NEAR(bars[0].x2, 20.8, 1e-9);
    EXPECT_NEAR(bars[0].y1, y0, 1e-6);
    EXPECT_NEAR(bars[0].y2, y0 - H * 8 / 20, 1e-6);
    EXPECT_EQ(bars[0].colour, PortColours::standard().PortColour[1]);
    EXPECT_NEAR(bars[1].y1, y0 - H * 8 / 20, 1e-6); // port 2 stacked on port 1
    EXPECT_NEAR(bars[1].y2, y0 - H * 12 / 20, 1e-6);
    EXPECT_NEAR(bars[2].x1, 21.2, 1e-9);
    EXPECT_NEAR(bars[2].y2, y0 - H * 30 / 20, 1e-6); // above the top: not clipped

    const std::vector<Op> boxes = v.target.ofKind(Op::Box);
    ASSERT_EQ(boxes.size(), 24u);
    EXPECT_NEAR(boxes[23].x1, 23, 1e-9);
    EXPECT_NEAR(boxes[23].y2, 5 * v.ctx.LH, 1e-6);
    const Op* title = v.target.findText(QStringLiteral("Hourly Usage"));
    ASSERT_NE(title, nullptr);
    // Centred (by its formula) in the file views' scale, before the hourly scale is set.
    const double W = v.ctx.W;
    v.target.setHorizontalScale(-W / 20, 1.1 * W);
    v.target.setBold(true);
    EXPECT_NEAR(title->x1, (1.1 * W - v.target.textWidth(title->text)) / 2, 1e-6);
}

TEST(UsageCharts, HourlyLabelsSkippedWithAWideFont)
{
    for (double size : {12.0, 48.0}) {
        ChartFixture v(ViewButton::Hourly);
        v.ctx.fontSize = size;
        v.draw();
        std::vector<Op> labels;
        for (const Op& op : v.target.ofKind(Op::Text))
            if (op.text.endsWith(QLatin1Char('h')) && op.text.size() == 3)
                labels.push_back(op);
        ASSERT_FALSE(labels.empty());
        EXPECT_EQ(labels.front().text, QStringLiteral("00h"));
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
    v.setUsage(1, 6, 3);  // 31 May 00:00
    v.setUsage(2, 6, 7);
    v.setUsage(1, 30, 1); // 1 June 00:00
    v.editors.ChkUse[2].checked = false;
    v.file.MaxDayTotal = 10;
    v.draw();
    const double start = v.file.StartDate;
    EXPECT_DOUBLE_EQ(v.target.scaleLeft(), start - 1);
    EXPECT_DOUBLE_EQ(v.target.scaleWidth(), 3 + 3);

    const std::vector<Op> boxes = v.target.ofKind(Op::Box);
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_NEAR(boxes[3].x1, start + 3, 1e-9);
    const std::vector<Op> bars = v.fills();
    ASSERT_EQ(bars.size(), 4u);
    const double y0 = v.y0(), H = v.H();
    const double expected[] = {2, 3, 1, 0};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(bars[i].x1, start + i + 0.2, 1e-9);
        EXPECT_NEAR(bars[i].x2, start + i + 0.8, 1e-9);
        EXPECT_EQ(bars[i].colour, QColor(128, 128, 128));
        EXPECT_NEAR(bars[i].y2, y0 - H * expected[i] / 20, 1e-6) << i;
    }
    const Op* label = v.target.findText(QStringLiteral("31/05"));
    ASSERT_NE(label, nullptr);
    EXPECT_NEAR(label->x1 + v.target.textWidth(label->text) / 2, start + 1, 1e-9);
    EXPECT_NEAR(label->y1, y0, 1e-6);
    EXPECT_NE(v.target.findText(QStringLiteral("02/06")), nullptr);

    // Value labels end about at the first day's box.
    const Op* top = v.target.findText(QStringLiteral(" 20kWh"));
    ASSERT_NE(top, nullptr);
    EXPECT_NEAR(top->x1, start - v.target.textWidth(QStringLiteral("20 ")), 1e-9);
}

TEST(UsageCharts, OnPaperTheChartFillsThePage)
{
    ChartFixture v(ViewButton::Daily, true);
    v.draw();
    EXPECT_TRUE(v.target.ofKind(Op::NewPage).empty());
    const std::vector<Op> boxes = v.target.ofKind(Op::Box);
    ASSERT_FALSE(boxes.empty());
    EXPECT_NEAR(boxes[0].y1, 0.9 * v.target.scaleHeight(), 1e-6);
    EXPECT_NEAR(boxes[0].y2, 5 * v.ctx.LH, 1e-6);
}

}
