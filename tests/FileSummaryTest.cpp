/*
 * Checks the summary that FileSummary::run() draws above the Detail chart: a heading, six boxes
 * with the file's dates, duration, port count and meter readings, and a row of date labels. Each
 * test fills a ViewFixture's file and context by hand, calls prepare() and then run(), and reads
 * back the recorded drawing operations and the state left in the target. Dates are day numbers
 * counted from 1899-12-30. The label tests hold the drawn labels against a plain day-by-day
 * reckoning and against the gaps between neighbours.
 */
#include "support/ViewFixture.h"
#include "views/FileSummary.h"
#include "views/LabelSpace.h"

#include <gtest/gtest.h>

namespace {

using Op = RecordingTarget::Op;

struct SummaryCase {
    const char* name;
    int fileFormat;
    QDate start;
    QDate end;
    // Written without the leading blank that the drawn texts have; the test adds it.
    std::vector<QString> texts; // boxes, in drawing order
    std::vector<QString> labels;
};

class FileSummaryTest : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(FileSummaryTest, ShowsBoxesAndDateLabels)
{
    const SummaryCase& c = GetParam();
    ViewFixture v;
    v.file.FileFormat = c.fileFormat;
    v.file.StartDate = ViewFixture::day(c.start.year(), c.start.month(), c.start.day());
    v.file.EndDate = ViewFixture::day(c.end.year(), c.end.month(), c.end.day());
    v.file.DeviceName = QStringLiteral("Plant room");
    v.file.Ports[3].SN = 1234;
    // The two formats count ports differently: with this same data the case of format 1 expects 1
    // port, while format 2 counts ports 3 and 4 for their hours and expects 2.
    v.file.PortHourCount[3] = 5;
    v.file.PortHourCount[4] = 1;
    v.ctx.view = ViewButton::Detail;
    v.prepare();
    // Taken before run(), which widens the scale to 1.1 times this width.
    const double W = v.target.scaleWidth();
    FileSummary::run(v.ctx);

    EXPECT_DOUBLE_EQ(v.ctx.W, W);
    // A twentieth of the width is added on both sides, so 0 to W keeps its place in the middle of
    // the picture.
    EXPECT_DOUBLE_EQ(v.target.scaleLeft(), -W / 20);
    EXPECT_DOUBLE_EQ(v.target.scaleWidth(), 1.1 * W);
    const double CH = v.ctx.CH;

    // Heading: bold, two points larger, centred on 0..W.
    const Op* heading = v.target.findText(QStringLiteral(" Plant room"));
    ASSERT_NE(heading, nullptr);
    EXPECT_TRUE(heading->bold);
    EXPECT_DOUBLE_EQ(heading->fontSize, 14);
    EXPECT_NEAR(heading->y1, 2.5 * CH, 1);
    // The heading's bold type and larger size must not leak into what is drawn next.
    EXPECT_FALSE(v.target.bold());
    EXPECT_DOUBLE_EQ(v.target.fontSize(), 12);

    // Left, top, right and bottom of each box, across in parts of W and down in multiples of CH:
    // four boxes in the lower row, then two in the row above. The order is that of the case's
    // texts.
    const double corners[6][4] = {{0, 5, 0.25, 6}, {0.25, 5, 0.5, 6}, {0.5, 5, 0.75, 6},
                                  {0.75, 5, 1, 6}, {0, 4, 0.25, 5},   {0.25, 4, 0.5, 5}};
    const std::vector<Op> boxes = v.target.ofKind(Op::Box);
    // Asserted, since the loop indexes six boxes.
    ASSERT_EQ(boxes.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        const Op* text = v.target.findText(QStringLiteral(" ") + c.texts[i]);
        ASSERT_NE(text, nullptr) << c.texts[i].toStdString();
        EXPECT_NEAR(text->x1, corners[i][0] * W, 1);
        EXPECT_NEAR(text->y1, corners[i][1] * CH, 1);
        EXPECT_NEAR(boxes[i].x1, corners[i][0] * W, 1);
        EXPECT_NEAR(boxes[i].y1, corners[i][1] * CH, 1);
        EXPECT_NEAR(boxes[i].x2, corners[i][2] * W, 1);
        EXPECT_NEAR(boxes[i].y2, corners[i][3] * CH, 1);
    }

    const std::vector<QString> all = v.target.texts();
    // The heading and the six box texts come first, which makes seven; what follows are the date
    // labels.
    const std::vector<QString> labels(all.begin() + 7, all.end());
    EXPECT_EQ(labels, c.labels);
    const double plotLeft = 14 * v.ctx.CW;
    // The end date closes the axis and gets no label: from 30 May to 2 June there are three day
    // widths and three labels.
    const double dayWidth = (W - plotLeft) / (v.file.EndDate - v.file.StartDate);
    const Op* first = v.target.findText(c.labels.front());
    // A label starts two character widths left of its day's midnight.
    EXPECT_NEAR(first->x1, plotLeft - 2 * v.ctx.CW, 1);
    EXPECT_NEAR(first->y1, 8 * v.ctx.LH, 1);
    if (c.labels.size() > 1) {
        EXPECT_NEAR(v.target.findText(c.labels[1])->x1, plotLeft + dayWidth - 2 * v.ctx.CW, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileSummaryTest,
    ::testing::Values(
        SummaryCase{"OneDayPerSample", 1, QDate(2010, 3, 5), QDate(2010, 3, 6),
                    {"Start date: 2010-03-05", "End date: 2010-03-06", "Duration: 1 days", "Ports used: 1",
                     "Meter at start: 0.0", "Meter at end: 0.0"},
                    {"5-Mar"}},
        SummaryCase{"DownloadedJustAfterMidnight", 2, QDate(2011, 5, 30), QDate(2011, 6, 2),
                    {"Start date: 2011-05-30", "End date: 2011-06-02", "Duration: 3 days", "Ports used: 2",
                     "Meter at start: 0.0", "Meter at end: 0.0"},
                    {"30-May", "31-May", "1-Jun"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FileSummary, SkipsDateLabelsThatWouldOverlap)
{
    // 85 days on 600 pixels leave far too little room for a label each.
    ViewFixture v(600, 800);
    v.ctx.view = ViewButton::Detail;
    v.file.FileFormat = 2;
    v.file.StartDate = ViewFixture::day(2011, 1, 1);
    v.file.EndDate = v.file.StartDate + 85;
    v.prepare();
    FileSummary::run(v.ctx);

    std::vector<Op> labels;
    for (const Op& op : v.target.ofKind(Op::Text))
        if (op.y1 > 7 * v.ctx.LH)
            labels.push_back(op);
    ASSERT_GT(labels.size(), 2u);
    EXPECT_LT(labels.size(), 85u);
    EXPECT_EQ(labels.front().text, QStringLiteral("1-Jan"));
    // At least a blank between two labels ("21-Dec22-Dec" reads as one word)...
    const double blank = v.target.textWidth(QStringLiteral(" "));
    // Widths are measured in the target's present font, which after run() is the one the labels
    // were printed in.
    for (size_t i = 1; i < labels.size(); ++i)
        EXPECT_GE(labels[i].x1, labels[i - 1].x1 + v.target.textWidth(labels[i - 1].text) + blank - 1e-6)
            << labels[i].text.toStdString();
    // ...and no more than a day beyond that: nothing is skipped needlessly.
    const double dayWidth = (v.ctx.W - 14 * v.ctx.CW) / 85;
    for (size_t i = 1; i < labels.size(); ++i)
        EXPECT_LE(labels[i].x1 - labels[i - 1].x1, v.target.textWidth(labels[i - 1].text) + blank + dayWidth + 1e-6);
}

// The date labels in drawing order, picked by their height. Needs run() to have been called.
std::vector<Op> dateLabels(const ViewFixture& v)
{
    std::vector<Op> labels;
    for (const Op& op : v.target.ofKind(Op::Text))
        if (op.y1 > 7 * v.ctx.LH)
            labels.push_back(op);
    return labels;
}

// The date labels as trying every day gives them, on a target of the same size: each day's
// text two character widths left of its midnight, printed where a blank stays free.
std::vector<Op> everyDayTried(const ViewFixture& v)
{
    RecordingTarget t(int(v.target.deviceWidth()), int(v.target.deviceHeight()));
    t.setFont(v.target.fontName(), v.target.fontSize());
    t.setHorizontalScale(v.target.scaleLeft(), v.target.scaleWidth());
    LabelSpace labels(t);
    const LoadedFile& f = v.file;
    const double plotLeft = 14 * v.ctx.CW, dayWidth = (v.ctx.W - plotLeft) / (f.EndDate - f.StartDate);
    // Stops at the day before the end date. LabelSpace decides which of the labels get printed.
    for (double d = f.StartDate; d <= f.EndDate - 1; d += 1)
        labels.print(plotLeft + dayWidth * (d - f.StartDate) - 2 * v.ctx.CW, 8 * v.ctx.LH,
                     v.ctx.locale.toString(QDate(1899, 12, 30).addDays(qint64(d)), QStringLiteral("d-MMM")));
    return t.ofKind(Op::Text);
}

TEST(FileSummary, DateLabelsAreThoseOfEveryDayTried)
{
    struct Case {
        QDate start;
        int days;
        int widthPx;
        double fontSize;
    };
    // From a single day up to 14700 days on 1920 pixels, more than seven days to a pixel, where
    // nearly every day has to be passed over. Narrow targets and large type make labels scarce in
    // other ways.
    const Case cases[] = {
        {QDate(2010, 3, 5), 1, 1920, 12},   {QDate(2011, 1, 1), 85, 600, 12}, {QDate(2011, 1, 1), 85, 200, 24},
        {QDate(2012, 2, 1), 400, 600, 8},   {QDate(2012, 2, 1), 400, 300, 24}, {QDate(1990, 3, 4), 14700, 1920, 12},
        {QDate(1990, 3, 4), 14700, 800, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start.toString(Qt::ISODate).toStdString() + " + " + std::to_string(c.days) + " days at " +
                     std::to_string(c.widthPx) + " px, " + std::to_string(c.fontSize) + " pt");
        ViewFixture v(c.widthPx, 800);
        v.ctx.view = ViewButton::Detail;
        v.ctx.fontSize = c.fontSize;
        v.file.FileFormat = 1;
        v.file.StartDate = ViewFixture::day(c.start.year(), c.start.month(), c.start.day());
        v.file.EndDate = v.file.StartDate + c.days;
        v.prepare();
        FileSummary::run(v.ctx);
        const std::vector<Op> labels = dateLabels(v);
        const std::vector<Op> expected = everyDayTried(v);
        // The sizes must match before the loop indexes both lists, and two empty lists would prove
        // nothing.
        ASSERT_EQ(labels.size(), expected.size());
        ASSERT_FALSE(labels.empty());
        for (size_t i = 0; i < labels.size(); ++i) {
            EXPECT_EQ(labels[i].text, expected[i].text) << i;
            // The places must agree exactly, so the expected ones are worked out from the day by
            // the formula in everyDayTried(); steps added up from label to label could drift.
            EXPECT_DOUBLE_EQ(labels[i].x1, expected[i].x1) << i;
        }
    }
}

// A per-sample file from 1900 to 9999: 2.9 million days on the axis, a label every some
// 60,000 days, each the date of the day it stands at and the first day after its forerunner
// plus a blank.
TEST(FileSummary, DateLabelsOfCenturiesNameTheDaysTheyStandAt)
{
    ViewFixture v(1920, 800);
    v.ctx.view = ViewButton::Detail;
    v.file.FileFormat = 1;
    v.file.StartDate = ViewFixture::day(1900, 1, 1);
    // The first midnight after the last day of 9999 closes the axis.
    v.file.EndDate = ViewFixture::day(10000, 1, 1);
    v.prepare();
    FileSummary::run(v.ctx);
    const std::vector<Op> labels = dateLabels(v);
    ASSERT_GT(labels.size(), 10u);
    ASSERT_LT(labels.size(), 100u);
    EXPECT_EQ(labels.front().text, QStringLiteral("1-Jan"));
    const double plotLeft = 14 * v.ctx.CW;
    const double dayWidth = (v.ctx.W - plotLeft) / (v.file.EndDate - v.file.StartDate);
    const double blank = v.target.textWidth(QStringLiteral(" "));
    for (size_t i = 0; i < labels.size(); ++i) {
        // Turns the label's place back into a day count: undo the shift of two character widths,
        // then divide by the width of a day. Rounding takes up the small error of the
        // floating-point place.
        const double day = std::round((labels[i].x1 + 2 * v.ctx.CW - plotLeft) / dayWidth);
        EXPECT_EQ(labels[i].text, v.ctx.locale.toString(QDate(1900, 1, 1).addDays(qint64(day)), QStringLiteral("d-MMM")))
            << i;
        if (i == 0)
            continue;
        // The first place where this label may start. The day chosen must lie at or after it, but
        // by less than one more day, or an earlier day would have fitted.
        const double free = labels[i - 1].x1 + v.target.textWidth(labels[i - 1].text) + blank;
        EXPECT_GE(labels[i].x1, free - 1e-6) << i;
        EXPECT_LE(labels[i].x1, free + dayWidth + 1e-6) << i;
    }
}

TEST(FileSummary, BoxTextsShrinkToTheirBoxesInOneSize)
{
    // A quarter of 600 pixels holds "Start date: 2026-12-21" at 12 pt only in a smaller size;
    // "Ports used: 0" would fit in a larger one, but the boxes share the size the widest allows.
    for (double size : {8.0, 12.0, 24.0}) {
        ViewFixture v(600, 800);
        v.ctx.view = ViewButton::Detail;
        v.ctx.fontSize = size;
        v.file.FileFormat = 2;
        v.file.StartDate = ViewFixture::day(2026, 12, 21);
        v.file.EndDate = v.file.StartDate + 87;
        v.prepare();
        FileSummary::run(v.ctx);
        const std::vector<Op> boxes = v.target.ofKind(Op::Box);
        ASSERT_EQ(boxes.size(), 6u);
        std::vector<Op> texts;
        // The box texts are the ones with a colon; neither the heading nor a date such as 21-Dec
        // has one.
        for (const Op& op : v.target.ofKind(Op::Text))
            if (op.text.contains(QLatin1Char(':')))
                texts.push_back(op);
        ASSERT_EQ(texts.size(), 6u);
        // The font after the boxes is the chosen one again.
        EXPECT_DOUBLE_EQ(v.target.fontSize(), size);
        for (size_t i = 0; i < 6; ++i) {
            // Each text is measured in the size it was drawn in, as textWidth() goes by the
            // current font.
            v.target.setFontSize(texts[i].fontSize);
            EXPECT_LE(texts[i].x1 + v.target.textWidth(texts[i].text), boxes[i].x2 + 1e-6)
                << texts[i].text.toStdString() << " at " << size << "pt";
            EXPECT_LE(texts[i].fontSize, size);
            EXPECT_DOUBLE_EQ(texts[i].fontSize, texts[0].fontSize) << texts[i].text.toStdString() << " at " << size << "pt";
        }
        // No larger step would do: in the next one some text leaves its box.
        if (texts[0].fontSize < size) {
            // Sizes go down in steps of half a point. One text that leaves its box at the next
            // larger step is enough, since the six share one size.
            v.target.setFontSize(texts[0].fontSize + 0.5);
            bool overflows = false;
            for (size_t i = 0; i < 6; ++i)
                overflows = overflows || texts[i].x1 + v.target.textWidth(texts[i].text) > boxes[i].x2;
            EXPECT_TRUE(overflows) << size;
        }
        if (size == 8) {
            EXPECT_DOUBLE_EQ(texts[0].fontSize, 8); // what fits keeps its size
        }
        if (size == 24) {
            EXPECT_LT(texts[0].fontSize, 24);
        }
    }
}

TEST(FileSummary, MonthNamesFollowTheLocale)
{
    ViewFixture v;
    v.ctx.view = ViewButton::Detail;
    v.ctx.locale = QLocale(QLocale::German, QLocale::Germany);
    v.file.FileFormat = 2;
    v.file.StartDate = ViewFixture::day(2011, 3, 5);
    v.file.EndDate = v.file.StartDate + 1;
    v.prepare();
    FileSummary::run(v.ctx);
    // A single day on the axis gives a single label, with the short month name of the context's
    // locale.
    EXPECT_NE(v.target.findText(QStringLiteral("5-März")), nullptr);
}

TEST(FileSummary, OtherViewsGetTheFrameAndCountButNoHeader)
{
    for (ViewButton view : {ViewButton::Totals, ViewButton::Daily, ViewButton::Hourly, ViewButton::Weekdays}) {
        ViewFixture v;
        v.ctx.view = view;
        v.file.FileFormat = 2;
        v.file.StartDate = ViewFixture::day(2011, 3, 5);
        v.file.EndDate = v.file.StartDate + 2;
        // A stale count that run() must replace: port 30 is the one port with hours, so 1 is
        // expected.
        v.file.PortsUsed = 9;
        v.file.PortHourCount[30] = 2;
        v.prepare();
        const double W = v.target.scaleWidth();
        FileSummary::run(v.ctx);
        // Nothing is drawn in these views, yet the scale, the character width and the port count
        // are set, as the checks below show.
        EXPECT_TRUE(v.target.recorded().empty());
        EXPECT_DOUBLE_EQ(v.target.scaleLeft(), -W / 20);
        EXPECT_EQ(v.file.PortsUsed, 1);
        EXPECT_DOUBLE_EQ(v.ctx.CW, v.target.textWidth(QStringLiteral("X")));
    }
}

TEST(FileSummary, NoPortWithRecordsCountsNone)
{
    ViewFixture v;
    v.ctx.view = ViewButton::Detail;
    v.file.FileFormat = 2;
    // No port is given any hours here, so the box has to show 0 rather than be left out.
    v.file.StartDate = ViewFixture::day(2011, 3, 5);
    v.file.EndDate = v.file.StartDate + 1;
    v.file.Ports[2].SN = 55; // a serial number alone does not count in a memory-image file
    v.prepare();
    FileSummary::run(v.ctx);
    EXPECT_NE(v.target.findText(QStringLiteral(" Ports used: 0")), nullptr);
}

}
