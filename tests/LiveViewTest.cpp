/*
 * Draws the live view on a RecordingTarget and reads back the recorded texts, lines and fills,
 * along with the state of the editor boxes. LiveFixture writes raw logger bytes, and its render()
 * runs RenderFrame::prepare and then LiveView::draw on one context; tests then find texts by line
 * and by the headers' edges. Logger, boxes and context keep their state from one render to the
 * next within a test, which the tests of typed names and figures depend on. Other tests draw from
 * a LoggerLink with fake devices, in several fonts, or into a real image.
 */
#include "files/LoadedFile.h"
#include "link/LoggerLink.h"
#include "link/LoggerState.h"
#include "support/LinkFakes.h"
#include "views/RenderSetup.h"
#include "views/ImageTarget.h"
#include "views/LivePortTable.h"
#include "views/LiveStatusPanel.h"
#include "views/LiveView.h"
#include "views/RecordingTarget.h"
#include "views/RenderContext.h"
#include "views/RenderFrame.h"

#include <QLineEdit>
#include <algorithm>
#include <cerrno>
#include <gtest/gtest.h>
#include <cmath>
#include <memory>

namespace {

using Op = RecordingTarget::Op;
// The kind of logger a test draws; None leads to the connect page.
enum class Variant { Usb, Serial, None };

// ctx works on the target, boxes, logger and file declared before it, so a change a test makes to
// one of them shows at the next render. Keep ctx after those members, since it is constructed from
// them.
struct LiveFixture : ::testing::Test {
    RecordingTarget target{1920, 1080};
    EditorRows editors;
    LoggerState logger;
    LoadedFile file;
    RenderContext ctx{target, editors, logger, file};
    // LH is the line height and CW the left margin, both in twips, 15 to a pixel. render() copies
    // them from the context, so they are 0 until the first render, and positions worked out before
    // it are wrong.
    double LH = 0;
    double CW = 0;
    // Counts the calls of addStandardQuestions, by which the clock tests see whether a poll was
    // asked for.
    int queued = 0;
    bool queueIsEmpty = true;
    // Time of day in seconds, while the logger's clock counts steps of ten seconds: 4320 there is
    // 43200 here.
    double now = 0;

    void SetUp() override
    {
        // The C locale fixes the decimal point, so the expected texts do not depend on the
        // machine's settings. Tests of the decimal comma set their own locale.
        ctx.locale = QLocale::c();
        ctx.unit = DisplayUnit::Current;
        ctx.currencySymbol = QStringLiteral("€");
        ctx.costText = QStringLiteral("0.20");
        // The callbacks read the fixture's members when they are called, so a test can change
        // queueIsEmpty or now between renders without setting them again.
        ctx.queueEmpty = [this] { return queueIsEmpty; };
        ctx.addStandardQuestions = [this] { ++queued; };
        ctx.timeOfDay = [this] { return now; };
        // 375 twips are 25 pixels. Without a window to measure a box, the height is set here, and
        // the line pitch the tests expect follows from it.
        editors.lineBoxHeight = 375;
        use(Variant::Usb);
    }

    // Sets both flags on each call, so that a test can switch from one kind of logger to another
    // without leaving two present.
    void use(Variant v)
    {
        logger.UsbLoggerPresent = v == Variant::Usb;
        logger.SerialLoggerSeen = v == Variant::Serial;
    }
    // k is a byte offset, not a word number, and the high byte comes first: 1234 is 0x04D2 and is
    // stored as 0x04, 0xD2. Values above 65535 lose their upper bits.
    void setWord(int k, int value)
    {
        logger.InfoBytes[size_t(k)] = uint8_t(value >> 8);
        logger.InfoBytes[size_t(k) + 1] = uint8_t(value & 0xFF);
    }
    // Names take ten bytes, filled up with blanks and cut when longer. The device name is at
    // offset 2 and the name of row r at 34 + 16 * r, so row 2 has its name at 66.
    void setMemoryText(int offset, const char* text)
    {
        const QByteArray bytes = QByteArray(text).leftJustified(10, ' ', true);
        std::copy(bytes.begin(), bytes.end(), logger.MemoryImage.begin() + offset);
    }
    // Rows count from 0 and take eight bytes each from byte 16 on, so row 4 (port 5) starts at
    // byte 48. The total is high * 10000 + low in mAh: 12 and 345 make 120345 mAh, or 120.35 Ah
    // when shown.
    void setPort(int row, int serial, int mA, int high, int low)
    {
        setWord(16 + 8 * row, serial);
        setWord(18 + 8 * row, mA);
        setWord(20 + 8 * row, high);
        setWord(22 + 8 * row, low);
    }
    // The recording is emptied first, so the lookups see this picture alone. prepare must come
    // before draw; CW is taken between the two and LH after the draw, when the context has its
    // values for this picture.
    void render()
    {
        target.reset();
        RenderFrame::prepare(ctx);
        CW = ctx.CW;
        LiveView::draw(ctx);
        LH = ctx.LH;
    }
    double rowY(int row) const { return (8 + row) * LH; }

    // Positions are compared within half a twip, to allow for rounding in the layout. The result
    // points into the recording, so use it before the next render empties that.
    const Op* textAt(double x, double y) const
    {
        for (const Op& op : target.recorded())
            if (op.kind == Op::Text && std::abs(op.x1 - x) < 0.5 && std::abs(op.y1 - y) < 0.5)
                return &op;
        return nullptr;
    }
    QString textAtOrEmpty(double x, double y) const
    {
        const Op* op = textAt(x, y);
        return op ? op->text : QStringLiteral("<none>");
    }
    // The text whose right end is at `right` on line y.
    QString rightAlignedAt(double right, double y) const
    {
        // Figures are aligned on the right, so their left edge moves with their length. Adding the
        // measured width to the left edge gives the fixed end, which the tests compare with the
        // end of the column's header.
        for (const Op& op : target.recorded())
            if (op.kind == Op::Text && std::abs(op.y1 - y) < 0.5 && std::abs(op.x1 + target.textWidth(op.text) - right) < 0.5)
                return op.text;
        // Tests also expect this value on purpose, where a total has to be left out.
        return QStringLiteral("<none>");
    }
    const Op* textStartingWith(const QString& prefix) const
    {
        for (const Op& op : target.recorded())
            if (op.kind == Op::Text && op.text.startsWith(prefix))
                return &op;
        return nullptr;
    }
    // A header's text on the header line, and where it begins and ends.
    const Op& header(const QString& text) const
    {
        for (const Op& op : target.recorded())
            if (op.kind == Op::Text && op.text == text && std::abs(op.y1 - 7 * LH) < 0.5)
                return op;
        // The function returns a reference, so a missing header needs an object that outlives the
        // call. The failure is recorded and the test goes on with this empty one.
        static const Op none;
        ADD_FAILURE() << "no header " << text.toStdString();
        return none;
    }
    double leftOf(const QString& text) const { return header(text).x1; }
    double endOf(const QString& text) const { return header(text).x2; }
    // The scale's marks: vertical lines over the rows, left to right.
    std::vector<double> marks(int rows = 30) const
    {
        std::vector<double> xs;
        // A mark is known by its shape: vertical, starting at the first row and ending below the
        // last. Pass the number of rows when fewer than 30 are drawn, or no line matches.
        for (const Op& op : target.ofKind(Op::Line))
            if (op.x1 == op.x2 && std::abs(op.y1 - 8 * LH) < 0.01 && std::abs(op.y2 - (8 + rows) * LH) < 0.01)
                xs.push_back(op.x1);
        return xs;
    }
    std::vector<Op> bars() const
    {
        std::vector<Op> result;
        // White fills are left out, being no bars. The result holds copies, so bars from one
        // render can still be compared after another.
        for (const Op& op : target.ofKind(Op::Fill))
            if (op.colour != QColor(255, 255, 255))
                result.push_back(op);
        return result;
    }
};

// ---- status panel ----

TEST_F(LiveFixture, PanelLinesUseTheNameBoxPitch)
{
    setWord(0, 1234);
    render();
    EXPECT_DOUBLE_EQ(LH, 360);
    EXPECT_DOUBLE_EQ(editors.Inp[0].geometry.height(), 375);
    const double half = target.scaleWidth() / 2;
    EXPECT_EQ(textAtOrEmpty(CW, 2 * LH), "Serial number: 1234: ");
    EXPECT_EQ(textAtOrEmpty(CW, 4 * LH), "Data logging: ");
    EXPECT_TRUE(textAt(half, 2 * LH));
    EXPECT_TRUE(textAt(half, 3 * LH));
    EXPECT_TRUE(textAt(half, 4 * LH));
    EXPECT_TRUE(textAt(half, 5 * LH));
}

TEST_F(LiveFixture, PanelValueTexts)
{
    struct Case {
        int word;
        int value;
        QString expected;
    };
    // Usage is (value - 512) / 650 in percent, so 0 gives -512 / 650 = -0.8 and is shown
    // unclamped. Times count ten seconds and wrap after 8640: 65535 leaves 5055, which is 50550 s
    // or 14:02:30. Days appear from 25 hours on; 24 is still shown as hours.
    const Case cases[] = {
        {10, 0, "Period logged: 0h"},
        {10, 24, "Period logged: 24h"},
        {10, 25, "Period logged: 1d, 1h"},
        {10, 48, "Period logged: 2d, 0h"},
        {8, 512, "Memory usage: 0.0%"},
        {8, 512 + 100 * 650, "Memory usage: 100.0%"},
        {8, 0, "Memory usage: -0.8%"},
        {2, 7, "Reboot counter: 7"},
        {12, 65535, "Reset Counter: 65535"},
        {4, 8639, "Logger Time: 23:59:50"},
        {4, 0, "Logger Time: 00:00:00"},
        {4, 8640, "Logger Time: 00:00:00"},
        {4, 8640 + 361, "Logger Time: 01:00:10"},
        {4, 65535, "Logger Time: 14:02:30"},
    };
    for (const Case& c : cases) {
        setWord(c.word, c.value);
        render();
        // The label up to its colon finds the line wherever the panel puts it; the whole text is
        // compared afterwards, so a wrong value fails with both texts printed.
        const QString prefix = c.expected.left(c.expected.indexOf(':') + 1);
        const Op* op = textStartingWith(prefix);
        ASSERT_TRUE(op) << prefix.toStdString();
        EXPECT_EQ(op->text, c.expected);
    }
}

TEST_F(LiveFixture, SerialVariantShowsTheLoggerClock)
{
    use(Variant::Serial);
    // Read from this word the time would be 00:16:40, so the expected text shows that an RS-232
    // logger's time comes from LoggerClock.
    setWord(4, 100);
    logger.LoggerClock = 8639;
    now = 8639 * 10;
    render();
    EXPECT_EQ(textStartingWith("Logger Time:")->text, "Logger Time: 23:59:50");
}

TEST_F(LiveFixture, TimeTextKeepsTheTimeOfDayOfLongCounts)
{
    // Whole days drop out of the count. A count of -1 must give the last step before midnight,
    // where a plain C++ remainder would stay negative.
    EXPECT_EQ(LiveStatusPanel::loggerTimeText(8640 * 3 + 8639), "23:59:50");
    EXPECT_EQ(LiveStatusPanel::loggerTimeText(-1), "23:59:50");
}

TEST_F(LiveFixture, DeviceNameBoxFollowsTheSerialNumber)
{
    setWord(0, 42);
    setMemoryText(2, "Plant A");
    render();
    const QRectF box = editors.DevName.geometry;
    EXPECT_TRUE(editors.DevName.visible);
    // The box starts where the serial text ends, its last blank included, so it moves when the
    // number has more digits.
    EXPECT_NEAR(box.left(), CW + target.textWidth("Serial number: 42: "), 0.01);
    EXPECT_DOUBLE_EQ(box.top(), 2 * LH);
    // Ten characters in the chosen font, within its line.
    EXPECT_GT(box.width(), target.textWidth("0000000000"));
    // Unlike the boxes of the rows, which are 375 high, this one keeps to the line height of 360.
    EXPECT_DOUBLE_EQ(box.height(), LH);
    EXPECT_EQ(editors.DevName.text, "Plant A   ");
}

TEST_F(LiveFixture, DeviceNameMarkLastsUntilTheLoggerHasTheName)
{
    setMemoryText(2, "Old");
    render();
    editors.DevName.text = " New";
    editors.DevName.Tag = "X";

    render();
    EXPECT_EQ(editors.DevName.text, " New");
    EXPECT_EQ(editors.DevName.Tag, "X");

    // The logger now holds the typed name. The comparison ignores surrounding blanks, so " New"
    // matches the stored "New" and its padding.
    setMemoryText(2, "New");
    render();
    EXPECT_EQ(editors.DevName.Tag, "");
    EXPECT_EQ(editors.DevName.text, " New");

    // The render that clears the mark leaves the text as typed; the one after it, with no mark
    // left, takes the logger's padded name.
    render();
    EXPECT_EQ(editors.DevName.text, "New       ");
}

// While the user types on past the name the logger holds ("Plant" on the way to
// "Plant B"), the box is not put back to the logger's name.
TEST_F(LiveFixture, DeviceNameBeingTypedStaysAsTyped)
{
    setMemoryText(2, "Plant");
    render();
    editors.focusMoved(EditorRows::Kind::DevName, -1);
    editors.userEdited(EditorRows::Kind::DevName, 0, "Plant");
    render(); // the logger has the name typed so far: the mark goes
    // With the mark gone, only the focus and the typing protect the text. An unmarked box the user
    // has left would get the padded name here, as it does at the end of this test.
    render();
    EXPECT_EQ(editors.DevName.text, "Plant");
    editors.focusMoved(EditorRows::Kind::None, -1);
    render();
    EXPECT_EQ(editors.DevName.text, "Plant     ");
}

TEST_F(LiveFixture, ClockCheckOfTheSerialVariant)
{
    struct Case {
        Variant variant;
        double drift;
        bool empty;
        int expectedQueued;
    };
    // More than 60 seconds of difference either way asks for a poll, exactly 60 does not. A queue
    // that still holds questions holds the poll back, and a USB logger is not checked at all.
    const Case cases[] = {
        {Variant::Serial, 60, true, 0},  {Variant::Serial, 61, true, 1}, {Variant::Serial, -61, true, 1},
        {Variant::Serial, 61, false, 0}, {Variant::Serial, 60, false, 0}, {Variant::Usb, 61, true, 0},
    };
    for (const Case& c : cases) {
        use(c.variant);
        // 4320 steps of ten seconds are 43200 s, noon, so the drift added to now is the whole
        // difference between the clocks.
        logger.LoggerClock = 4320;
        now = 43200 + c.drift;
        queueIsEmpty = c.empty;
        queued = 0;
        render();
        EXPECT_EQ(queued, c.expectedQueued) << c.drift << " empty " << c.empty;
        // A tick that leaves the picture as it is checks the same way.
        queued = 0;
        LiveView::keepUp(ctx);
        EXPECT_EQ(queued, c.expectedQueued) << "without drawing: " << c.drift << " empty " << c.empty;
    }
    // The last case left a drift of 61 seconds and an empty queue, so the missing logger is the
    // one thing that prevents a poll here.
    use(Variant::None);
    queued = 0;
    LiveView::keepUp(ctx);
    EXPECT_EQ(queued, 0) << "no logger: nothing to poll";
}

// ---- port table ----

// Left to right on the header line, a blank and more apart; the name header over the name
// boxes, the voltage and power-factor headers over theirs.
TEST_F(LiveFixture, HeaderTexts)
{
    render();
    const QStringList headers = {"Port", "S/N", "Status", "Name", "Current", "Total", "Volt", "PF"};
    // Starts at the second header, since each one is measured against the end of the header before
    // it.
    for (qsizetype i = 1; i < headers.size(); ++i)
        EXPECT_GE(leftOf(headers[i]) - endOf(headers[i - 1]), target.textWidth(" ")) << headers[i].toStdString();
    EXPECT_EQ(leftOf("Port"), CW);
    EXPECT_EQ(leftOf("Name"), editors.Inp[0].geometry.left());
    for (const auto& [text, box] : {std::pair{"Volt", editors.Volt[0].geometry}, std::pair{"PF", editors.PF[0].geometry}}) {
        EXPECT_GE(leftOf(text), box.left()) << text;
        EXPECT_LE(endOf(text), box.right()) << text;
    }
}

TEST_F(LiveFixture, RowTextsAndLiveTables)
{
    // A serial number of 0 marks an unused port: its status is "-" and the number is still written
    // with five digits. A port with a number shows "OK".
    setPort(0, 0, 0, 0, 0);
    setPort(4, 31234, 1530, 3, 17);
    render();
    EXPECT_EQ(textAtOrEmpty(CW, rowY(0)), "01");
    EXPECT_EQ(textAtOrEmpty(leftOf("S/N"), rowY(0)), "00000");
    EXPECT_EQ(textAtOrEmpty(leftOf("Status"), rowY(0)), "-");
    EXPECT_EQ(rightAlignedAt(endOf("Current"), rowY(0)), "0.0A");
    EXPECT_EQ(rightAlignedAt(endOf("Total"), rowY(0)), "0.00Ah");

    EXPECT_EQ(textAtOrEmpty(CW, rowY(4)), "05");
    EXPECT_EQ(textAtOrEmpty(leftOf("S/N"), rowY(4)), "31234");
    EXPECT_EQ(textAtOrEmpty(leftOf("Status"), rowY(4)), "OK");
    EXPECT_EQ(rightAlignedAt(endOf("Current"), rowY(4)), "1.5A");
    EXPECT_EQ(textAtOrEmpty(CW, rowY(29)), "30");
    // Drawing also decodes the raw words into the live tables of LoggerState. They keep the mA
    // value and the two halves of the total, not the rounded figures on the picture.
    EXPECT_EQ(logger.PortSerial[4], 31234);
    EXPECT_EQ(logger.PortCurrent[4], 1530);
    EXPECT_EQ(logger.PortTotalHigh[4], 3);
    EXPECT_EQ(logger.PortTotalLow[4], 17);
}

TEST_F(LiveFixture, TotalsInEveryUnitForBothVariants)
{
    struct Case {
        Variant variant;
        DisplayUnit unit;
        QString expected;
    };
    // With 230 V, a power factor of 0.85 and a cost of 0.20, USB counts 120.345 Ah: 27.68 kVAh,
    // 23.53 kWh, 4.71. The RS-232 total is rounded to whole Ah before anything is worked out from
    // it: 120 Ah give 27.60 kVAh, 23.46 kWh and 4.69.
    const Case cases[] = {
        {Variant::Usb, DisplayUnit::Current, "120.35Ah"},     {Variant::Usb, DisplayUnit::ApparentPower, "27.68kVAh"},    {Variant::Usb, DisplayUnit::Power, "23.53kWh"},
        {Variant::Usb, DisplayUnit::Currency, "€ 4.71"},       {Variant::Serial, DisplayUnit::Current, "120Ah"},     {Variant::Serial, DisplayUnit::ApparentPower, "27.60kVAh"},
        {Variant::Serial, DisplayUnit::Power, "23.46kWh"},  {Variant::Serial, DisplayUnit::Currency, "€ 4.69"},
    };
    setPort(2, 1, 0, 12, 345);
    for (const Case& c : cases) {
        use(c.variant);
        ctx.unit = c.unit;
        editors.Volt[2].text = "230";
        editors.PF[2].text = "0.85";
        render();
        // Under the header, before the Volt box, on both transports.
        EXPECT_EQ(rightAlignedAt(endOf("Total"), rowY(2)), c.expected) << int(c.unit);
        EXPECT_LT(endOf("Total"), editors.Volt[2].geometry.left());
    }
}

TEST_F(LiveFixture, TotalsUseTheDecimalSeparatorOfTheLocale)
{
    ctx.locale = QLocale(QLocale::German, QLocale::Germany);
    setPort(0, 1, 1530, 12, 345);
    render();
    EXPECT_EQ(rightAlignedAt(endOf("Total"), rowY(0)), "120,35Ah");
    EXPECT_EQ(rightAlignedAt(endOf("Current"), rowY(0)), "1,5A");
}

TEST_F(LiveFixture, SerialHighPartAboveTheLimitCountsAsZero)
{
    use(Variant::Serial);
    struct Case {
        int high, low;
        QString expected;
    };
    // A high part up to 32760 counts, giving 32760 * 10 = 327600 Ah; from 32761 on it is taken as
    // 0 and the low part stands alone. Halves go to the even number: 4.5 becomes 4, 5.5 becomes 6
    // and 2.5 becomes 2.
    const Case cases[] = {{32760, 0, "327600Ah"}, {32761, 4500, "4Ah"}, {65535, 5500, "6Ah"}, {0, 2500, "2Ah"}};
    for (const Case& c : cases) {
        setPort(1, 1, 0, c.high, c.low);
        render();
        EXPECT_EQ(rightAlignedAt(endOf("Total"), rowY(1)), c.expected);
        // The limit applies to the shown total alone; the live table keeps the high part as the
        // logger sent it.
        EXPECT_EQ(logger.PortTotalHigh[1], c.high);
    }
}

TEST_F(LiveFixture, TotalNeedingABoxThatIsNoNumberIsLeftOut)
{
    setPort(0, 1, 0, 1, 0);
    // "2x" starts with a positive number, so the default does not replace it as it would "abc",
    // yet it cannot be calculated with. The total is left blank rather than worked out from 2.
    editors.Volt[0].text = "2x";
    ctx.unit = DisplayUnit::ApparentPower;
    render();
    EXPECT_EQ(rightAlignedAt(endOf("Total"), rowY(0)), "<none>");
    EXPECT_EQ(rightAlignedAt(endOf("Current"), rowY(0)), "0.0A");
    // Ampere-hours need no voltage, so the same row shows its total again: 1 * 10000 mAh are 10
    // Ah.
    ctx.unit = DisplayUnit::Current;
    render();
    EXPECT_EQ(rightAlignedAt(endOf("Total"), rowY(0)), "10.00Ah");
}

TEST_F(LiveFixture, SixtyAmpBarEndsAtTheScaleEnd)
{
    setPort(0, 1, 60000, 0, 0);
    setPort(9, 1, 65000, 0, 0);
    setPort(10, 1, 30000, 0, 0);
    render();
    const double PW = target.scaleWidth();
    const std::vector<Op> fills = bars();
    // A row without current records a bar of no width, so there is one fill for each row and the
    // index into fills is the row.
    ASSERT_EQ(fills.size(), 30u);
    const double X0 = fills[0].x1;
    EXPECT_GT(X0, editors.PF[0].geometry.right()) << "right of the last box";
    EXPECT_NEAR(fills[0].x2, PW - CW, 0.01);
    EXPECT_NEAR(fills[0].y1, rowY(0) + 0.2 * LH, 0.01);
    EXPECT_NEAR(fills[0].y2, rowY(0) + 0.8 * LH, 0.01);
    EXPECT_EQ(fills[0].colour, ctx.colours.PortColour[1]);
    // The scale ends at 60 A, but a larger current is drawn to its true length: 65 A reaches 65/60
    // of the scale, into the right margin.
    EXPECT_NEAR(fills[9].x2, X0 + 65.0 / 60 * (PW - CW - X0), 0.01); // not clipped
    EXPECT_EQ(fills[9].colour, ctx.colours.PortColour[10]);
    EXPECT_NEAR(fills[10].x2, X0 + 0.5 * (PW - CW - X0), 0.01);
    // Port colours repeat after ten and are numbered from 1: row 9 takes colour 10 and row 10
    // takes colour 1 again.
    EXPECT_EQ(fills[10].colour, ctx.colours.PortColour[1]);
}

TEST_F(LiveFixture, ScaleMarksAndNumbers)
{
    render();
    const std::vector<double> at = marks();
    ASSERT_EQ(at.size(), 7u);
    // Each mark stands 15 twips left of its value, so the start of the scale is the first mark
    // plus 15.
    const double X0 = at[0] + 15;
    EXPECT_GT(X0, editors.PF[0].geometry.right());
    const double A = (target.scaleWidth() - CW - X0) / 60;
    for (int amps = 0; amps <= 60; amps += 10) {
        const double x = X0 + amps * A;
        EXPECT_NEAR(at[size_t(amps / 10)], x - 15, 0.01);
        const QString digits = QString::number(amps);
        // The label has a blank on each side but is placed by the width of its digits alone, so
        // its leading blank is part of what lies left of the value's end.
        EXPECT_EQ(textAtOrEmpty(x - target.textWidth(digits), 7 * LH), " " + digits + " ");
    }
}

// The bars need room for the 0, 30 and 60 A labels right of the last box; a picture that
// cannot widen to it shows the table without them. On a scale too short for every label,
// those that would touch the one before are left out.
TEST_F(LiveFixture, NoScaleOrBarsOnANarrowPicture)
{
    setPort(0, 1, 30000, 0, 0);
    RenderFrame::prepare(ctx);
    // The least width is measured from the texts the table will hold, so prepare must have set up
    // the context first. No picture has been drawn yet at this point.
    const double least = LivePortTable::columns(target, LivePortTable::fill(ctx, true)).leastWidth();
    const int leastPx = int(std::ceil(least / 15));
    // One pixel short of the least width, exactly at it, and half as wide again: these give no
    // scale, a scale with some labels left out, and a full one.
    for (const int widthPx : {leastPx - 1, leastPx, leastPx * 3 / 2}) {
        target.setSizePx(widthPx, 1080);
        render();
        const bool wide = widthPx >= leastPx;
        EXPECT_EQ(bars().size(), wide ? 30u : 0u) << widthPx;
        // The marks stay complete even where labels are dropped: seven marks whenever there is a
        // scale at all.
        EXPECT_EQ(marks().size(), wide ? 7u : 0u) << widthPx;
        // Dropping the bars must not cost the table anything: the figures and the boxes down to
        // the last row are still there.
        EXPECT_EQ(rightAlignedAt(endOf("Current"), rowY(0)), "30.0A");
        EXPECT_TRUE(editors.PF[29].visible);
        if (!wide)
            continue;
        std::vector<Op> labels;
        for (const Op& op : target.ofKind(Op::Text))
            if (std::abs(op.y1 - 7 * LH) < 0.5 && op.x1 > editors.PF[0].geometry.right())
                labels.push_back(op);
        ASSERT_GE(labels.size(), 3u) << widthPx;
        EXPECT_EQ(labels.front().text, " 0 ");
        EXPECT_EQ(labels.back().text, " 60 ");
        // At the least width some labels must be missing, and at half as much again all seven must
        // be there.
        EXPECT_EQ(labels.size() == 7u, widthPx > leastPx) << "every label only on the longer scale";
        for (size_t i = 1; i < labels.size(); ++i)
            EXPECT_GE(labels[i].x1 - labels[i - 1].x2, target.textWidth(" ") - 0.01) << labels[i].text.toStdString();
    }
}

TEST_F(LiveFixture, RowEditorsAreLaidOutOnTheRows)
{
    render();
    for (int row : {0, 17, 29}) {
        const double y = rowY(row);
        const QRectF name = editors.Inp[row].geometry, volt = editors.Volt[row].geometry, pf = editors.PF[row].geometry;
        EXPECT_EQ(name.topLeft(), QPointF(leftOf("Name"), y));
        EXPECT_GT(name.width(), target.textWidth("0000000000")) << "ten characters";
        EXPECT_GT(volt.left(), endOf("Total"));
        EXPECT_GT(volt.width(), target.textWidth("000"));
        // The power-factor box joins the voltage box without a gap.
        EXPECT_EQ(pf.left(), volt.right());
        EXPECT_GT(pf.width(), target.textWidth("0.00"));
        for (const QRectF& box : {name, volt, pf}) {
            EXPECT_EQ(box.top(), y);
            EXPECT_EQ(box.height(), 375);
        }
        EXPECT_TRUE(editors.Inp[row].visible && editors.Volt[row].visible && editors.PF[row].visible);
        // The live view has no use for the check boxes and must hide them even on rows it shows.
        EXPECT_FALSE(editors.ChkUse[row].visible);
    }
}

TEST_F(LiveFixture, EditorsBeyondTheLiveRowsAreHiddenAfterAFileView)
{
    struct Case {
        Variant variant;
        int rows;
    };
    // A USB logger has 30 rows and an RS-232 logger 10; without a logger no row may keep a box.
    for (const Case c : {Case{Variant::Usb, 30}, Case{Variant::Serial, 10}, Case{Variant::None, 0}}) {
        // Puts every box in the state a file view may leave behind, so the render has to hide what
        // it does not use and not just show what it does.
        for (int i = 0; i < EditorRows::kRows; ++i)
            editors.Inp[i].visible = editors.Volt[i].visible = editors.PF[i].visible = editors.ChkUse[i].visible = true;
        use(c.variant);
        render();
        for (int i = 0; i < EditorRows::kRows; ++i) {
            const bool shown = i < c.rows;
            EXPECT_EQ(editors.Inp[i].visible, shown) << i;
            EXPECT_EQ(editors.Volt[i].visible, shown) << i;
            EXPECT_EQ(editors.PF[i].visible, shown) << i;
            EXPECT_FALSE(editors.ChkUse[i].visible) << i;
        }
        EXPECT_EQ(editors.DevName.visible, c.rows > 0);
    }
}

TEST_F(LiveFixture, EmptyOrZeroBoxesTakeTheDefaults)
{
    ctx.voltDefault = "240";
    ctx.pfDefault = "0.9";
    struct Case {
        QString entry;
        QString volt, pf;
        bool comma = false; // in a locale with a decimal comma
    };
    // The same entry goes into both boxes. An entry that does not start with a positive number
    // takes the default, a negative one included; others stay as written, even " 7" or a power
    // factor of 110, as no upper limit is applied to a row's own box. The comma counts as a
    // decimal sign only in a locale that uses it.
    const Case cases[] = {{"", "240", "0.9"},    {"0", "240", "0.9"},   {"0.0", "240", "0.9"}, {"abc", "240", "0.9"},
                          {"0.5", "0.5", "0.5"}, {"110", "110", "110"}, {" 7", " 7", " 7"},
                          // a half as the user writes it there, not a 0 to replace
                          {"0,5", "0,5", "0,5", true}, {"0,5", "240", "0.9"}, {"0,0", "240", "0.9", true},
                          {"0.5", "0.5", "0.5", true}, {"-5", "240", "0.9"}};
    for (const Case& c : cases) {
        ctx.locale = c.comma ? QLocale(QLocale::German, QLocale::Germany) : QLocale::c();
        editors.Volt[3].text = c.entry;
        editors.PF[3].text = c.entry;
        render();
        EXPECT_EQ(editors.Volt[3].text, c.volt) << c.entry.toStdString();
        EXPECT_EQ(editors.PF[3].text, c.pf) << c.entry.toStdString();
    }
}

// The box the user is typing in keeps "0" and "0." on the way to "0.5", and "" after the
// old text was deleted; once the user has left it, a box that reads as 0 gets the default.
// The other boxes of the row, and the same box of other rows, are filled as ever.
TEST_F(LiveFixture, ABoxBeingTypedInIsNotFilledUntilTheUserLeavesIt)
{
    using Kind = EditorRows::Kind;
    render();
    for (Kind kind : {Kind::Volt, Kind::PF}) {
        EditorBox& box = kind == Kind::Volt ? editors.Volt[1] : editors.PF[1];
        EditorBox& other = kind == Kind::Volt ? editors.PF[1] : editors.Volt[1];
        const QString defaultText = kind == Kind::Volt ? "230" : "1.0";
        for (const char* typed : {"0", "0.", ""}) {
            editors.focusMoved(kind, 1);
            // The focus moves first and the typing follows, as in the window. Without the typing
            // the box would be filled, as the end of this test shows.
            editors.userEdited(kind, 1, typed);
            // Emptying the neighbour and the same box one row below shows that the protection
            // covers the single box being typed in.
            other.text.clear();
            (kind == Kind::Volt ? editors.Volt[2] : editors.PF[2]).text.clear();
            // Two renders, since text that survives the first could still be replaced by the next
            // tick.
            render();
            render();
            EXPECT_EQ(box.text, typed);
            EXPECT_FALSE(other.text.isEmpty());
            EXPECT_EQ((kind == Kind::Volt ? editors.Volt[2] : editors.PF[2]).text, defaultText);
            editors.focusMoved(Kind::None, -1);
            render();
            EXPECT_EQ(box.text, defaultText) << typed;
        }
        // Only the user's own typing makes it the box being edited: one just entered is filled.
        editors.focusMoved(kind, 1);
        // Sets the text without userEdited, so the box has the focus but counts as untouched, and
        // its 0 is replaced.
        box.text = "0";
        render();
        EXPECT_EQ(box.text, defaultText);
    }
}

// An RS-232 row shows the logger's name, once the user has left the box.
TEST_F(LiveFixture, SerialNameBoxBeingTypedInShowsTheLoggersNameOnceLeft)
{
    use(Variant::Serial);
    setMemoryText(34 + 16 * 2, "Heater");
    render();
    editors.focusMoved(EditorRows::Kind::Inp, 2);
    editors.userEdited(EditorRows::Kind::Inp, 2, "Hea");
    render();
    EXPECT_EQ(editors.Inp[2].text, "Hea");
    // An RS-232 row keeps no mark of a pending name, even during typing; the typed text is
    // protected by the focus and the edit alone.
    EXPECT_EQ(editors.Inp[2].Tag, "");
    editors.focusMoved(EditorRows::Kind::None, -1);
    render();
    EXPECT_EQ(editors.Inp[2].text, "Heater    ");
}

// A stored or typed default that is no usable figure never reaches the rows: they take the
// built-in 230 V and 1.0, so their totals can be shown (and downloads carry figures).
TEST_F(LiveFixture, DefaultsThatAreNoUsableFigureGiveWayToTheBuiltInOnes)
{
    ctx.unit = DisplayUnit::Power;
    setPort(3, 1, 0, 12, 345);
    // None of these can be used: no number, a negative, a zero, an empty text, or a power factor
    // above 1. Defaults are held to that upper limit, while a row's own entry is not.
    const std::pair<QString, QString> defaults[] = {{"abc", "-3"}, {"0", "1.5"}, {"", "0"}};
    for (const auto& [volt, pf] : defaults) {
        ctx.voltDefault = volt;
        ctx.pfDefault = pf;
        editors.Volt[3].text.clear();
        editors.PF[3].text.clear();
        render();
        EXPECT_EQ(editors.Volt[3].text, "230") << volt.toStdString();
        EXPECT_EQ(editors.PF[3].text, "1.0") << pf.toStdString();
        // 120.345 Ah * 230 V * 1.0 is 27.68 kWh, which shows that the built-in figures reached the
        // calculation and not just the boxes.
        EXPECT_EQ(rightAlignedAt(endOf("Total"), rowY(3)), "27.68kWh") << volt.toStdString();
    }
}

// The file views use box p for port p, the live table box i for port i + 1: what was typed
// into a live row comes back to that row after a file view, and nothing of the file's.
TEST_F(LiveFixture, LiveEntriesComeBackAfterAFileViewHadTheBoxes)
{
    // In the live table index 1 is port 2, while a file view uses the same box for port 1. Without
    // the copy, the file's figure would turn up in the live row.
    editors.Volt[1].text = "115";
    editors.PF[1].text = "0.5";
    render();
    // Sets the live entries aside before the file's figures go into the boxes; liveEntries() then
    // answers from that copy.
    editors.lendToFileView();
    for (int p = 1; p <= 30; ++p) {
        editors.Volt[size_t(p)].text = "110";
        editors.PF[size_t(p)].text = "1.00";
    }
    EXPECT_EQ(editors.liveEntries().volt[1], "115") << "what a download written now gets";
    EXPECT_EQ(editors.liveEntries().pf[2], "1.0");
    // Copying again at this point would save the file's 110 and 1.00 as live entries and lose what
    // the user had typed.
    editors.lendToFileView(); // a second file view keeps the first copy
    // Drawing the live view takes the boxes back: the typed row returns, and the others have their
    // defaults again.
    render();
    for (int row = 0; row < 30; ++row) {
        EXPECT_EQ(editors.Volt[size_t(row)].text, row == 1 ? "115" : "230") << row;
        EXPECT_EQ(editors.PF[size_t(row)].text, row == 1 ? "0.5" : "1.0") << row;
    }
}

TEST_F(LiveFixture, SerialVariantAlwaysShowsTheLoggerNames)
{
    use(Variant::Serial);
    setMemoryText(34 + 16 * 2, "Heater");
    editors.Inp[2].text = "Typed";
    editors.Inp[2].Tag = "X";
    // The box is active, but no typing was reported through userEdited, so neither the focus nor
    // the mark keeps the text from being replaced.
    editors.activeKind = EditorRows::Kind::Inp;
    editors.activeIndex = 2;
    render();
    EXPECT_EQ(editors.Inp[2].text, "Heater    ");
    EXPECT_EQ(editors.Inp[2].Tag, "");
}

TEST_F(LiveFixture, UsbNameBoxKeepsAPendingEditUntilTheLoggerHasIt)
{
    setMemoryText(34, "Old");
    render();
    EXPECT_EQ(editors.Inp[0].text, "Old       ");

    // The user types in the box: the render leaves the text and keeps the mark.
    editors.activeKind = EditorRows::Kind::Inp;
    editors.activeIndex = 0;
    editors.Inp[0].text = "Pump";
    editors.Inp[0].Tag = "X";
    render();
    EXPECT_EQ(editors.Inp[0].text, "Pump");
    EXPECT_EQ(editors.Inp[0].Tag, "X");

    // Left the box before the name reached the logger.
    editors.activeKind = EditorRows::Kind::Volt;
    // The focus is elsewhere now, so the mark alone protects the typed name until the logger
    // reports it.
    render();
    EXPECT_EQ(editors.Inp[0].text, "Pump");
    EXPECT_EQ(editors.Inp[0].Tag, "X");

    setMemoryText(34, "Pump");
    // One render both clears the mark and shows the padded name, whereas the device name box takes
    // one more render to change its text.
    render();
    EXPECT_EQ(editors.Inp[0].Tag, "");
    EXPECT_EQ(editors.Inp[0].text, "Pump      ");
}

TEST_F(LiveFixture, UsbMarkOfAnUnchangedNameIsEmptied)
{
    setMemoryText(34 + 16, "Fan");
    render();
    editors.Volt[1].text = "110";
    editors.Inp[1].Tag = "X"; // a voltage edit marks the row
    // The name in the box equals the logger's, so nothing is waiting to be written and the mark
    // goes at once. The voltage that set it stays as typed.
    render();
    EXPECT_EQ(editors.Inp[1].Tag, "");
    EXPECT_EQ(editors.Volt[1].text, "110");
}

TEST_F(LiveFixture, UsbNameBoxTheUserIsInIsLeftAlone)
{
    setMemoryText(34, "Logger");
    editors.Inp[0].text = "Mine";
    // No mark is set here, so the focus by itself must keep the text; as soon as the focus is on
    // another row, the logger's name takes its place.
    editors.activeKind = EditorRows::Kind::Inp;
    editors.activeIndex = 0;
    render();
    EXPECT_EQ(editors.Inp[0].text, "Mine");
    editors.activeIndex = 1;
    render();
    EXPECT_EQ(editors.Inp[0].text, "Logger    ");
}

TEST_F(LiveFixture, ConnectPageWithoutALogger)
{
    use(Variant::None);
    ctx.logoLoaded = true;
    ctx.logoWidth = 3000;
    // Left visible as if a logger had just been unplugged, so the page has to hide the box itself.
    editors.DevName.visible = true;
    render();
    const QString message = "Connect a data logger";
    const Op* op = target.findText(message);
    ASSERT_TRUE(op);
    EXPECT_NEAR(op->x1, target.scaleWidth() / 2 - target.textWidth(message) / 2, 0.01);
    EXPECT_NEAR(op->y1, 4 * target.textHeight("W"), 0.01);
    const std::vector<QString> page = {message, "ORVA looks for a logger on USB and RS-232.",
                                       "To try ORVA without a logger: orva --demo"};
    // Compares the complete list of texts, so a leftover of the panel or the table would fail here
    // too.
    EXPECT_EQ(target.texts(), page);
    EXPECT_TRUE(ctx.logoVisible);
    EXPECT_NEAR(ctx.logoLeft, (target.scaleWidth() - 3000) / 2, 0.01);
    EXPECT_NEAR(ctx.logoTop, 8 * target.textHeight("X"), 0.01);
    EXPECT_FALSE(editors.DevName.visible);

    use(Variant::Usb);
    // The picture belongs to the connect page, and the first render with a logger has to take it
    // away.
    render();
    EXPECT_FALSE(ctx.logoVisible);
}

// The live view on a target of its own size.
template <typename Target> struct LiveOn {
    // Target is either the recording one or the one with real pixels, both built from a width and
    // a height in pixels. ctx is constructed from the members above it and must stay last.
    Target target;
    EditorRows editors;
    std::unique_ptr<LoggerState> logger = std::make_unique<LoggerState>();
    std::unique_ptr<LoadedFile> file = std::make_unique<LoadedFile>();
    RenderContext ctx{target, editors, *logger, *file};

    LiveOn(int width, int height) : target(width, height) {}
    void draw()
    {
        RenderFrame::prepare(ctx);
        LiveView::draw(ctx);
    }
};

// Fills in only the details that go with the outcome: a group for a refused port, a reason for a
// failed one, and so on. For a stale lock the last part of the path names the lock file, so
// /dev/ttyS0 gives /run/lock/LCK..ttyS0.
SerialOpenResult port(const QString& path, SerialOpenResult::Outcome outcome, const QString& group = "dialout")
{
    SerialOpenResult result;
    result.path = path;
    result.outcome = outcome;
    if (outcome == SerialOpenResult::Outcome::Denied)
        result.group = group;
    if (outcome == SerialOpenResult::Outcome::Failed)
        result.reason = "Input/output error";
    if (outcome == SerialOpenResult::Outcome::Missing)
        result.namedIn = "ORVA_SERIAL_PORTS";
    if (outcome == SerialOpenResult::Outcome::LeftLocked) {
        result.lockFile = "/run/lock/LCK.." + path.section('/', -1);
        result.lockOwner = "root";
    }
    return result;
}

using Outcome = SerialOpenResult::Outcome;
const QString kDemoLine = "To try ORVA without a logger: orva --demo";

// Below the title the page says where it looks and, for each port found that cannot be used,
// what to do; each line centred under the one before. A logger on the page hides all of it.
TEST_F(LiveFixture, ConnectPageSaysWhatToCheck)
{
    struct Case {
        const char* name;
        bool usb;
        bool rs232;
        std::vector<SerialOpenResult> ports;
        QStringList lines;
    };
    // One refused port and one that opened; the second must not appear in any advice.
    const std::vector<SerialOpenResult> refusing = {port("/dev/ttyS0", Outcome::Denied), port("/dev/ttyS1", Outcome::Opened)};
    // Ports with the same trouble and the same cause share a sentence, whatever their order in the
    // scan, and a different group starts a new one. Refusals come first, then ports in use, then
    // failures. Three ports are all named; five become three names and "2 more". With RS-232
    // switched off, ports are not mentioned.
    const Case cases[] = {
        {"both switched on, nothing in the way", true, true, {}, {"ORVA looks for a logger on USB and RS-232.", kDemoLine}},
        {"both switched off: the ports are not looked at", false, false, refusing,
         {"USB and RS-232 are both switched off in Settings.", kDemoLine}},
        {"USB alone", true, false, refusing, {"ORVA looks for a logger on USB; RS-232 is switched off in Settings.", kDemoLine}},
        {"RS-232 alone, a port that refuses this user", false, true, refusing,
         {"ORVA looks for a logger on RS-232; USB is switched off in Settings.",
          "The serial port /dev/ttyS0 refuses this user: add yourself to the group dialout and log in again.", kDemoLine}},
        {"refusing ports by their group, ports in use, other failures by their reason", true, true,
         {port("/dev/ttyS0", Outcome::Denied), port("/dev/ttyUSB0", Outcome::InUse), port("/dev/ttyS1", Outcome::Failed),
          port("/dev/ttyS2", Outcome::Denied), port("/dev/ttyACM0", Outcome::Denied, "uucp"),
          port("/dev/ttyUSB1", Outcome::InUse)},
         {"ORVA looks for a logger on USB and RS-232.",
          "The serial ports /dev/ttyS0 and /dev/ttyS2 refuse this user: add yourself to the group dialout and log in again.",
          "The serial port /dev/ttyACM0 refuses this user: add yourself to the group uucp and log in again.",
          "The serial ports /dev/ttyUSB0 and /dev/ttyUSB1 are in use by other programs.",
          "The serial port /dev/ttyS1 cannot be opened: Input/output error.", kDemoLine}},
        {"a port of ORVA_SERIAL_PORTS that is not there, ports that fail alike", true, true,
         {port("/dev/ttyS3", Outcome::Failed), port("/dev/pts/9", Outcome::Missing), port("/dev/ttyS0", Outcome::Opened),
          port("/dev/ttyS4", Outcome::Failed)},
         {"ORVA looks for a logger on USB and RS-232.",
          "The serial ports /dev/ttyS3 and /dev/ttyS4 cannot be opened: Input/output error.",
          "The serial port /dev/pts/9 cannot be opened: it does not exist (named in ORVA_SERIAL_PORTS).", kDemoLine}},
        {"a port locked by a program that has ended names its lock file", true, true,
         {port("/dev/ttyUSB0", Outcome::InUse), port("/dev/ttyS0", Outcome::LeftLocked)},
         {"ORVA looks for a logger on USB and RS-232.", "The serial port /dev/ttyUSB0 is in use by another program.",
          "The serial port /dev/ttyS0 is locked by a program that has ended: remove its lock file /run/lock/LCK..ttyS0 "
          "(owned by root).",
          kDemoLine}},
        {"three refusing ports are all named", true, true,
         {port("/dev/ttyS0", Outcome::Denied), port("/dev/ttyS1", Outcome::Denied), port("/dev/ttyS2", Outcome::Denied)},
         {"ORVA looks for a logger on USB and RS-232.",
          "The serial ports /dev/ttyS0, /dev/ttyS1 and /dev/ttyS2 refuse this user: add yourself to the group dialout "
          "and log in again.",
          kDemoLine}},
        {"many refusing ports are counted", true, true,
         {port("/dev/ttyS0", Outcome::Denied), port("/dev/ttyS1", Outcome::Denied), port("/dev/ttyS2", Outcome::Denied),
          port("/dev/ttyS3", Outcome::Denied), port("/dev/ttyS4", Outcome::Denied)},
         {"ORVA looks for a logger on USB and RS-232.",
          "The serial ports /dev/ttyS0, /dev/ttyS1, /dev/ttyS2 and 2 more refuse this user: add yourself to the group "
          "dialout and log in again.",
          kDemoLine}},
    };
    const QString title = "Connect a data logger";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ctx.usbEnabled = c.usb;
        ctx.rs232Enabled = c.rs232;
        ctx.serialPorts = c.ports;
        // Each set of ports is drawn without a logger and then with each kind, so the page has to
        // vanish although the ports are still in trouble.
        for (const Variant v : {Variant::None, Variant::Usb, Variant::Serial}) {
            use(v);
            render();
            if (v != Variant::None) {
                EXPECT_FALSE(target.findText(title));
                // A long line may be broken in the picture, so its first 20 characters are looked
                // for rather than the whole.
                for (const QString& line : c.lines)
                    EXPECT_FALSE(textStartingWith(line.left(20))) << "with a logger: " << line.toStdString();
                continue;
            }
            // Lines too long for the picture are broken at blanks; put together they are the advice.
            const std::vector<QString> texts = target.texts();
            ASSERT_FALSE(texts.empty());
            EXPECT_EQ(texts[0], title);
            QStringList drawn;
            double y = target.findText(title)->y1;
            for (const Op& op : target.recorded()) {
                if (op.kind != Op::Text || op.text == title)
                    continue;
                // Each text must start lower than the one before, beginning from the title, so no
                // two pieces can share a line or swap places.
                EXPECT_GT(op.y1, y) << op.text.toStdString();
                y = op.y1;
                EXPECT_LE(target.textWidth(op.text), target.scaleWidth()) << op.text.toStdString();
                EXPECT_NEAR(op.x1 + target.textWidth(op.text) / 2, target.scaleWidth() / 2, 0.5) << "centred";
                drawn << op.text;
            }
            // Joining the pieces with blanks undoes the line breaks, so wording and order are
            // checked without fixing where the lines break.
            EXPECT_EQ(drawn.join(' '), c.lines.join(' '));
        }
    }
}

// The page tells what the link found that cannot be used: a USB logger the HID library could
// not open, and a serial port that refused this user at the last scan; set up the way the
// window and the commands set a render up.
TEST_F(LiveFixture, ConnectPageTellsWhatTheLinkFoundUnusable)
{
    constexpr HidHandle kLogger = 3;
    ManualClock clock;
    FakeHid hid;
    FakeSerial serial;
    serial.results = {port("/dev/ttyUSB0", Outcome::Denied)};
    LoggerLink link(clock, &hid, &serial);
    // Takes the place of the fixture's own context: the fixture's logger member has no part in
    // this test, but its target and boxes are shared.
    RenderContext linked(target, editors, link.state(), file); // the link's own state is drawn
    // The setup is applied again before each render, so that what the link has learned since the
    // last one reaches the context.
    auto renderWith = [&] {
        RenderSetup setup;
        setup.link = &link;
        setup.applyTo(linked);
        target.reset();
        RenderFrame::prepare(linked);
        LiveView::draw(linked);
        const std::vector<QString> texts = target.texts();
        return QStringList(texts.begin(), texts.end()).join('|');
    };
    const QString title = "Connect a data logger|ORVA looks for a logger on USB and RS-232.|";
    const QString usb = "The USB logger at /dev/hidraw1 cannot be opened: permission denied.|Install the udev rule "
                        "(see README) and plug it in again.|";
    const QString serialLine = "The serial port /dev/ttyUSB0 refuses this user: add yourself to the group dialout and "
                               "log in again.|";
    // The refused port is already in the fake's results but no scan has run, so the page must not
    // mention it yet.
    EXPECT_EQ(renderWith(), title + kDemoLine) << "nothing tried yet";

    link.scanSerialPorts();
    EXPECT_EQ(renderWith(), title + serialLine + kDemoLine);

    hid.devices[kLogger] = LoggerProtocol::kUsbIds[0];
    hid.openResults[kLogger] = {QStringLiteral("/dev/hidraw1"), EACCES, {}};
    // The plugged logger is tried with the next question. The open fails with EACCES, and the page
    // then gives the cause and the remedy on two lines, ahead of the serial port's advice.
    link.OnPlugged(kLogger);
    link.AskNextQuestion();
    EXPECT_EQ(renderWith(), title + usb + serialLine + kDemoLine);

    hid.openResults.clear(); // the rule is in place: the logger opens and its live view shows
    link.AddStandardQuestions();
    link.AskNextQuestion();
    // The serial port still refuses the user, but a logger that works hides the whole page.
    EXPECT_FALSE(renderWith().contains("Connect a data logger"));
}

// In a narrow picture a long advice is broken at blanks into centred lines that fit.
TEST(LiveViewNarrow, LongAdviceIsBrokenToFitThePicture)
{
    LiveOn<RecordingTarget> live(300, 600);
    const RecordingTarget& target = live.target;
    live.ctx.serialPorts = {port("/dev/ttyUSB0", Outcome::Denied)};
    live.draw();
    const std::vector<QString> texts = target.texts();
    // Unbroken, the page would have four texts: the title, where it looks, the refused port and
    // the demo line. A fifth proves that a line was broken.
    ASSERT_GT(texts.size(), 4u);
    for (const QString& text : texts)
        EXPECT_LE(target.textWidth(text), target.scaleWidth()) << text.toStdString();
    EXPECT_EQ(QStringList(texts.begin() + 1, texts.end()).join(' '),
              "ORVA looks for a logger on USB and RS-232. The serial port /dev/ttyUSB0 refuses this user: add yourself to "
              "the group dialout and log in again. " + kDemoLine);
}

// The product picture stays where it was unless the advice reaches down to it.
TEST_F(LiveFixture, TheProductPictureMovesBelowALongAdvice)
{
    use(Variant::None);
    ctx.logoLoaded = true;
    render();
    const double usual = 8 * target.textHeight("X");
    EXPECT_NEAR(ctx.logoTop, usual, 0.01);
    // A different group for each port keeps the refusals from being merged into one sentence,
    // which makes the advice long enough to reach the picture.
    for (int k = 0; k < 6; ++k)
        ctx.serialPorts.push_back(port(QString("/dev/ttyX%1").arg(k), Outcome::Denied, QString("group%1").arg(k)));
    render();
    // Finds the bottom edge of the lowest text, which the picture must not cover.
    double lowest = 0;
    for (const Op& op : target.recorded())
        if (op.kind == Op::Text)
            lowest = std::max(lowest, op.y1 + target.textHeight(op.text));
    EXPECT_GT(ctx.logoTop, usual);
    EXPECT_GE(ctx.logoTop, lowest);
}

// Does the same as the fixture's method, high byte first, for tests that own their LoggerState.
void setWord(LoggerState& logger, int k, int value)
{
    logger.InfoBytes[size_t(k)] = uint8_t(value >> 8);
    logger.InfoBytes[size_t(k) + 1] = uint8_t(value & 0xFF);
}

// The live view of a logger with the widest values, in the picture a first start's window
// gives it (800 pixels), at every font size the settings offer in the installed fonts: no
// text comes within a blank of another on its line, no box covers a text, and every text,
// box and the scale lie within the picture, which widens for what the window cannot hold.
TEST(LiveViewFonts, NothingOverlapsAndEveryColumnLiesInThePicture)
{
    constexpr int kRoomPx = 800;
    for (const char* family : {"DejaVu Sans", "DejaVu Serif", "Liberation Sans"}) {
        for (const double size : {8.0, 12.0, 14.0, 18.0, 24.0}) {
            SCOPED_TRACE(std::string(family) + " " + std::to_string(int(size)) + " pt");
            LiveOn<RecordingTarget> live(kRoomPx, 600);
            RecordingTarget& target = live.target;
            RenderContext& ctx = live.ctx;
            ctx.fontName = family;
            ctx.fontSize = size;
            ctx.unit = DisplayUnit::Power;
            ctx.locale = QLocale::c();
            // The room is given in twips: 800 pixels are 12000.
            ctx.pictureRoom = kRoomPx * 15;
            // Plays the window's part: the picture grows to the width the view asks for, rounded
            // up to whole pixels, and does not shrink below the room there is.
            ctx.fitPictureWidth = [&](double twips) {
                target.setSizePx(std::max(kRoomPx, int(std::ceil(twips / 15))), 600);
            };
            QLineEdit box; // the window's rows follow its name boxes
            box.setFont(QFont(family, int(size)));
            // The line pitch comes from a real box in the tested font, so large fonts get taller
            // rows as they do in the window.
            live.editors.lineBoxHeight = box.sizeHint().height() * 15;
            LoggerState& logger = *live.logger;
            logger.UsbLoggerPresent = true;
            for (const int k : {0, 2, 8, 10, 12})
                setWord(logger, k, 65535);
            setWord(logger, 4, 8639);
            for (int row = 0; row < 30; ++row) {
                setWord(logger, 16 + 8 * row, 65535);
                setWord(logger, 18 + 8 * row, 65535);
                // Together with 9999 this makes 327609.999 Ah, and at 230 V and 1.0 a total of
                // 75350.30 kWh, a very wide text for its column.
                setWord(logger, 20 + 8 * row, 32760);
                setWord(logger, 22 + 8 * row, 9999);
            }
            live.draw();

            const double PW = target.scaleWidth();
            const double blank = target.textWidth(" ");
            const std::vector<Op> texts = target.ofKind(Op::Text);
            // Thirty rows with five texts each make 150; the headers and the panel must come on
            // top, so a table cut short fails here before the pairs are compared.
            ASSERT_GT(texts.size(), 150u);
            EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const Op& op) { return op.text == "75350.30kWh"; }));
            std::vector<QRectF> boxes;
            // Each pointer is the first box of its column, except the device name, which is a
            // single box. With all rows shown that makes 1 + 3 * 30 = 91.
            for (const EditorBox* e : {&live.editors.DevName, &live.editors.Inp[0], &live.editors.Volt[0], &live.editors.PF[0]})
                for (int row = 0; row < (e == &live.editors.DevName ? 1 : 30); ++row)
                    if (e[row].visible)
                        boxes.push_back(e[row].geometry);
            ASSERT_EQ(boxes.size(), 91u);
            for (size_t i = 0; i < texts.size(); ++i) {
                const Op& a = texts[i];
                const QRectF rect(QPointF(a.x1, a.y1), QPointF(a.x2, a.y2));
                EXPECT_LE(a.x2, PW + 0.01) << a.text.toStdString();
                for (size_t j = i + 1; j < texts.size(); ++j) {
                    const Op& b = texts[j];
                    // Texts that share no height cannot collide, so only pairs on the same line
                    // are measured.
                    if (b.y1 >= a.y2 || a.y1 >= b.y2)
                        continue;
                    // One of the two differences is the gap, whichever text is on the left. Texts
                    // that overlap make both negative and fail.
                    EXPECT_GE(std::max(b.x1 - a.x2, a.x1 - b.x2), blank - 0.01)
                        << a.text.toStdString() << " and " << b.text.toStdString();
                }
                for (const QRectF& r : boxes)
                    EXPECT_FALSE(r.intersects(rect)) << a.text.toStdString();
            }
            for (const QRectF& r : boxes)
                EXPECT_LE(r.right(), PW + 0.01);
            int marks = 0;
            // Here the marks are counted by being vertical and inside the picture, so one pushed
            // past the right edge is missed and the count falls below seven.
            for (const Op& op : target.ofKind(Op::Line))
                marks += op.x1 == op.x2 && op.x1 <= PW;
            EXPECT_EQ(marks, 7) << "the scale within the picture";
        }
    }
}

TEST(LiveViewImage, UsbBarsAppearInThePortColours)
{
    LiveOn<ImageTarget> live(1920, 1080);
    ImageTarget& target = live.target;
    const RenderContext& ctx = live.ctx;
    live.logger->UsbLoggerPresent = true;
    for (int row = 0; row < 30; ++row) {
        // 0x75 * 256 + 0x30 is 29952 + 48 = 30000. The high byte comes first, as setWord writes
        // it.
        live.logger->InfoBytes[size_t(18 + 8 * row)] = 0x75; // 30000 mA
        live.logger->InfoBytes[size_t(19 + 8 * row)] = 0x30;
    }
    live.draw();
    const QImage& image = target.image();
    const double CW = ctx.CW;
    const double LH = ctx.LH;
    // Asks the layout for the start of the scale after the drawing, on the same target, so the
    // probe follows the columns if their widths change.
    const double x0 = LivePortTable::columns(target, LivePortTable::fill(live.ctx, true)).scaleLeft;
    // A quarter of the scale is 15 A, well inside the bar and away from the marks at 10 and 20 A.
    const double middle = x0 + 0.25 * (target.scaleWidth() - CW - x0); // halfway along a 30 A bar
    for (int row = 0; row < 30; ++row) {
        const double y = (8 + row + 0.5) * LH;
        // Positions are in twips and pixels are 15 of them, hence the division.
        const QColor pixel = image.pixelColor(int(middle / 15), int(y / 15));
        EXPECT_EQ(pixel, ctx.colours.PortColour[row % 10 + 1]) << row;
    }
    // Past the bar's end the row is white again.
    const double beyond = x0 + 0.6 * (target.scaleWidth() - CW - x0);
    // 0.6 of the scale is 36 A, past the end of the bar and between the marks at 30 and 40 A; 8.5
    // lines is the middle of the first row.
    EXPECT_EQ(image.pixelColor(int(beyond / 15), int(8.5 * LH / 15)), QColor(Qt::white));
}

}

// A USB logger that is attached but cannot be opened shows the connect page with why, one
// sentence a line, instead of a live table of zeros.
TEST_F(LiveFixture, ConnectPageSaysWhyTheUsbLoggerCannotBeOpened)
{
    // failure is the whole message as the logger state holds it; lines are the sentences the page
    // must make of it, one text each.
    struct Case {
        QString failure;
        QStringList lines;
    };
    const Case cases[] = {
        {"The USB logger at /dev/hidraw2 cannot be opened: permission denied. Install the udev rule (see README) "
         "and plug it in again.",
         {"The USB logger at /dev/hidraw2 cannot be opened: permission denied.",
          "Install the udev rule (see README) and plug it in again."}},
        {"The USB logger at /dev/hidraw0 cannot be opened: device or resource busy.",
         {"The USB logger at /dev/hidraw0 cannot be opened: device or resource busy."}},
    };
    for (const Case& c : cases) {
        // The logger still counts as present. The failure text alone has to bring up the connect
        // page instead of the table.
        use(Variant::Usb);
        logger.UsbOpenFailure = c.failure;
        render();
        const Op* title = textStartingWith("Connect a data logger");
        ASSERT_TRUE(title);
        double y = title->y1;
        for (const QString& line : c.lines) {
            const Op* op = textStartingWith(line);
            ASSERT_TRUE(op) << line.toStdString();
            // textStartingWith accepts longer texts, so this comparison is what proves that the
            // next sentence was not left on the same line.
            EXPECT_EQ(op->text, line);
            EXPECT_GT(op->y1, y) << "below the line before";
            y = op->y1;
        }
        EXPECT_FALSE(textStartingWith("Port")) << "no port table";
        // Boxes shown by the case before or by an earlier live view would otherwise stay on top of
        // the page.
        EXPECT_FALSE(editors.Inp[0].visible);
    }
    // Once it opens, the live table comes back.
    logger.UsbOpenFailure.clear();
    // Nothing but the failure text has changed, so clearing it is enough to get the table back.
    render();
    EXPECT_FALSE(textStartingWith("Connect a data logger"));
    EXPECT_TRUE(textStartingWith("Port"));
}
