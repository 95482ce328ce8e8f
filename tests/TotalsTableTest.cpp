/*
 * Draws the table of totals per port into recording targets and checks which texts, boxes and bars
 * appear, where, and in what font size. The fixture builds a small file in memory; tests set
 * totals, unit, names and font on it, then let draw() prepare the context, run the file summary
 * and draw the table, in that order. Positions are expected as multiples of the width of an "X"
 * across and of the row height down. Later tests cover paper, where a separate picture may take
 * the grid, and the overlay that draws the editors' contents.
 */
#include "support/ViewFixture.h"
#include "views/EditorOverlay.h"
#include "views/FileSummary.h"
#include "views/PortColours.h"
#include "views/TotalsTable.h"

#include <gtest/gtest.h>

namespace {

using Op = RecordingTarget::Op;

struct TotalsFixture : ViewFixture {
    explicit TotalsFixture(int widthPx = 1920, bool printer = false, int heightPx = 1080)
        : ViewFixture(widthPx, heightPx, printer)
    {
        // Sample s lies s hours after 18:00, so the last one, 30, falls on midnight two dates
        // later.
        memoryFile(day(2011, 5, 30), 18, 1, 30);
        ctx.view = ViewButton::Totals;
    }
    void draw()
    {
        prepare();
        FileSummary::run(ctx);
        // Forget whatever was recorded up to here, so that the recording starts with the table's
        // own first operation; a test expects that to be a Clear.
        target.reset();
        TotalsTable::draw(ctx);
    }
    // A row must hold a text line as well as an editor box, so the taller of the two counts, plus
    // 30 units of space. The tests derive their vertical positions from this value, so it has to
    // follow the table's own row height.
    double rowHeight() const { return std::max(ctx.LH, editors.lineBoxHeight) + 30; }
    std::vector<Op> fills() const { return target.ofKind(Op::Fill); }
    int textsEndingWith(const QString& end) const
    {
        // Adds the bool of each comparison as 0 or 1. The match is on the end of the text, so a
        // short ending also counts longer values: "0Ah" counts "0Ah", "30Ah" and "70Ah" alike.
        int n = 0;
        for (const QString& t : target.texts())
            n += t.endsWith(end);
        return n;
    }
};

TEST(TotalsTable, TableWithSharesAndTotals)
{
    TotalsFixture v;
    v.ctx.unit = DisplayUnit::Current;
    v.file.Ports[3].Total = 30;
    v.file.Ports[14].Total = 70;
    // Deliberately not a whole number: 70 / 100.4 is 69.7%, which still prints as 70%, but the
    // bar's length shows whether the rounded or the unrounded total was used.
    v.file.GrandTotal = 100.4f;
    v.draw();
    const double RH = v.rowHeight(), CW = v.target.textWidth(QStringLiteral("X")), S = v.target.scaleWidth();

    ASSERT_FALSE(v.target.recorded().empty());
    EXPECT_EQ(v.target.recorded().front().kind, Op::Clear);
    const Op* title = v.target.findText(QStringLiteral("Total Usage by Port"));
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->bold);
    EXPECT_NEAR(title->y1, 2 * v.ctx.LH, 1e-6);
    // Bold is switched on for the title and must be off again afterwards, or the columns would be
    // measured and drawn in the wider font.
    EXPECT_FALSE(v.target.bold());
    // Centred over the table, which reaches the picture's right edge with its bar column.
    v.target.setBold(true);
    EXPECT_NEAR(title->x1, (v.target.scaleLeft() + S - v.target.textWidth(title->text)) / 2, 1e-6);
    // Widths are measured in the target's current font, so bold was needed for the title's width
    // only; the column texts below are plain.
    v.target.setBold(false);

    // Rows count from the top of the picture: the description in row 2, the heads in row 3 and
    // port p in row 3 + p, so port 14 stands in row 17 and port 30 in row 33.
    EXPECT_NEAR(v.target.findText(QStringLiteral("Description:"))->y1, 2 * RH, 1e-6);
    const std::pair<const char*, double> heads[] = {{" Port", 0}, {" Name", 6}, {" Volt", 20}, {" PF", 25},
                                                    {" USE", 30}, {" %/Tot", 35}, {" Total", 42}};
    for (const auto& [text, at] : heads) {
        const Op* op = v.target.findText(QString::fromLatin1(text));
        ASSERT_NE(op, nullptr) << text;
        EXPECT_NEAR(op->x1, at * CW, 1e-6) << text;
        EXPECT_NEAR(op->y1, 3 * RH, 1e-6) << text;
    }
    EXPECT_NEAR(v.target.findText(QStringLiteral(" 01"))->y1, 4 * RH, 1e-6);
    EXPECT_NEAR(v.target.findText(QStringLiteral(" 30"))->y1, 33 * RH, 1e-6);

    // Shares against the unrounded grand total: 30 / 100.4 and 70 / 100.4.
    const Op* share3 = v.target.findText(QStringLiteral("30%"));
    ASSERT_NE(share3, nullptr);
    // Numbers are right-aligned: what is fixed is the x where the text ends, here 40 widths, two
    // before the next column starts at 42.
    EXPECT_NEAR(share3->x1 + v.target.textWidth(QStringLiteral("30%")), 40 * CW, 1e-6);
    EXPECT_NEAR(share3->y1, 6 * RH, 1e-6);
    const Op* total14 = v.target.findText(QStringLiteral("70Ah"));
    ASSERT_NE(total14, nullptr);
    EXPECT_NEAR(total14->x1 + v.target.textWidth(QStringLiteral("70Ah")), 48 * CW, 1e-6);
    EXPECT_NEAR(total14->y1, 17 * RH, 1e-6);
    EXPECT_NE(v.target.findText(QStringLiteral("70%")), nullptr);
    EXPECT_EQ(v.textsEndingWith(QStringLiteral("%")), 30);
    // The 28 unused ports print "0Ah", and 30 and 70 end in the same three characters, which makes
    // 30.
    EXPECT_EQ(v.textsEndingWith(QStringLiteral("0Ah")), 30);

    const std::vector<Op> bars = v.fills();
    ASSERT_EQ(bars.size(), 30u);
    // Bars are recorded in port order from index 0, so port 14 is at 13. Its colour index is 4,
    // the last digit of the port number.
    const Op& bar14 = bars[13];
    EXPECT_EQ(bar14.colour, PortColours::standard().PortColour[4]);
    EXPECT_NEAR(bar14.x1, 50 * CW, 1e-6);
    EXPECT_NEAR(bar14.x2, 50 * CW + (S - 49 * CW) * 70 / 100.4f, 1e-3);
    // The bar fills the middle 0.6 of its row, leaving 0.2 of a row free above and below.
    EXPECT_NEAR(bar14.y1, 17.2 * RH, 1e-6);
    EXPECT_NEAR(bar14.y2, 17.8 * RH, 1e-6);
    EXPECT_NEAR(bars[0].x2, 50 * CW, 1e-6); // no usage: an empty bar

    // The editors sit in their columns, in the picture's own twips.
    const EditorBox& name14 = v.editors.Inp[14];
    EXPECT_TRUE(name14.visible);
    // Editor boxes are placed in twips while the table's x values are in the horizontal scale it
    // set. The conversion subtracts the scale's left edge first and then multiplies by this
    // factor; vertical values need no conversion.
    const double twipsPerUnit = v.target.deviceWidth() * v.target.twipsPerPixelX() / S;
    EXPECT_NEAR(name14.geometry.left(), (6 * CW - v.target.scaleLeft()) * twipsPerUnit, 1e-6);
    EXPECT_NEAR(name14.geometry.width(), 14 * CW * twipsPerUnit, 1e-6);
    EXPECT_NEAR(name14.geometry.top(), 17 * RH, 1e-6);
    EXPECT_NEAR(name14.geometry.height(), RH, 1e-6);
    EXPECT_TRUE(v.editors.Volt[30].visible);
    EXPECT_TRUE(v.editors.PF[1].visible);
    // Port 2 is in row 5; the check box sits 15 units below the top of that row.
    EXPECT_NEAR(v.editors.ChkUse[2].geometry.top(), 5 * RH + 15, 1e-6);
    EXPECT_NEAR(v.editors.ChkUse[2].geometry.left(), (31 * CW - v.target.scaleLeft()) * twipsPerUnit, 1e-6);
    EXPECT_TRUE(v.editors.DevName.visible);
    EXPECT_NEAR(v.editors.DevName.geometry.top(), 2 * RH, 1e-6);
    EXPECT_NEAR(v.editors.DevName.geometry.left(), (15 * CW - v.target.scaleLeft()) * twipsPerUnit, 1e-6);
    // Ports count from 1. Element 0 of the editor arrays belongs to no row and must stay hidden.
    EXPECT_FALSE(v.editors.Inp[0].visible);
}

TEST(TotalsTable, GrandTotalZeroShowsTheGridOnly)
{
    TotalsFixture v;
    v.file.Ports[3].Total = 12; // a loaded total is not shown without a grand total
    v.file.GrandTotal = 0;
    v.draw();
    EXPECT_TRUE(v.fills().empty());
    EXPECT_EQ(v.textsEndingWith(QStringLiteral("%")), 0);
    // kWh is the ending that totals get when a test sets no unit, as the "5kWh" of the narrow
    // picture shows, so a count of 0 means that no total was printed.
    EXPECT_EQ(v.textsEndingWith(QStringLiteral("kWh")), 0);
    EXPECT_NE(v.target.findText(QStringLiteral(" 30")), nullptr);
    EXPECT_TRUE(v.editors.Inp[30].visible);
    // 7 header cells and the bar column's head, 4 cells per port.
    EXPECT_EQ(v.target.ofKind(Op::Box).size(), 8u + 30 * 4);
}

TEST(TotalsTable, NarrowPictureHasNoBarColumn)
{
    // 300 pixels leave no more than 55 character widths across, which is the condition this test
    // is about; the ASSERT_LE below stops the test if a change of font breaks it.
    TotalsFixture v(300);
    v.file.Ports[1].Total = 5;
    v.file.GrandTotal = 5;
    v.draw();
    ASSERT_LE(v.target.scaleWidth(), 55 * v.target.textWidth(QStringLiteral("X")));
    EXPECT_TRUE(v.fills().empty());
    // One box fewer than in the wide picture: the bar column loses its head as well as its bars,
    // while shares and totals stay.
    EXPECT_EQ(v.target.ofKind(Op::Box).size(), 7u + 30 * 4);
    EXPECT_NE(v.target.findText(QStringLiteral("100%")), nullptr);
    EXPECT_NE(v.target.findText(QStringLiteral("5kWh")), nullptr);
}

TEST(TotalsTable, PortOutOfUseKeepsItsLoadedTotal)
{
    TotalsFixture v;
    v.ctx.unit = DisplayUnit::Currency;
    v.file.Ports[1].Total = 10;
    v.file.Ports[2].Total = 10; // out of use, total from the annotation file
    v.file.GrandTotal = 10;
    v.draw();
    // Each share is the port's own total over the file's grand total, not over the sum of the
    // rows: 10 / 10 for both ports, so the column may add up to 200%.
    EXPECT_EQ(v.textsEndingWith(QStringLiteral("100%")), 2);
    EXPECT_EQ(v.textsEndingWith(QStringLiteral("€10")), 2);
}

TEST(TotalsTable, PictureGrowsToHoldAllThirtyRows)
{
    // One port used: the per-port pass sized the picture for one Detail band.
    TotalsFixture v;
    // The steps of draw() are written out here because the height has to be set after prepare()
    // and before the table is drawn.
    v.prepare();
    v.ctx.setPictureHeight(4.5 * v.ctx.LH * (1 + 3));
    FileSummary::run(v.ctx);
    TotalsTable::draw(v.ctx);
    const double RH = v.rowHeight();
    // Port 30's row runs from 33 to 34 row heights, so 34.5 leaves half a row below it. The height
    // set above was 18 text lines, which is less.
    EXPECT_DOUBLE_EQ(v.ctx.pictureHeight, 34.5 * RH);
    EXPECT_LE(v.editors.Inp[30].geometry.bottom(), v.target.scaleHeight());
    EXPECT_LE(v.target.ofKind(Op::Box).back().y2, v.target.scaleHeight());

    // A picture that already holds the table keeps its height.
    TotalsFixture tall;
    tall.prepare();
    // Higher than the table needs as long as a row is below about 1739 units (60000 / 34.5).
    tall.ctx.setPictureHeight(60000);
    FileSummary::run(tall.ctx);
    TotalsTable::draw(tall.ctx);
    EXPECT_DOUBLE_EQ(tall.ctx.pictureHeight, 60000);
}

TEST(TotalsTable, OnPaperEachRowCarriesItsPortAndName)
{
    TotalsFixture v(1920, true);
    RecordingTarget picture(1920, 1080);
    // Gives the picture a margin of a twentieth of its width on both sides: the scale starts at
    // -0.05 and ends at 1.05 of the old width.
    picture.setHorizontalScale(-picture.scaleWidth() / 20, 1.1 * picture.scaleWidth());
    // The context keeps only the address, so the picture must live until draw() has returned. From
    // here v.target is the page and this object is the window's picture.
    v.ctx.picture = &picture;
    v.usePort(3, QStringLiteral("Boiler"), 1);
    // The name on paper is taken from the editor's text: further tests set nothing but this field
    // and find the name on the page.
    v.editors.Inp[3].text = QStringLiteral("Boiler");
    v.file.Ports[3].Total = 30;
    v.file.GrandTotal = 30;
    v.draw();

    // Title, four heads, and per row its number, name, share and total; no boxes.
    std::vector<QString> paper = v.target.texts();
    // 1 title, 4 heads and 30 rows of 4 texts make 125. Rows without a total count too.
    ASSERT_EQ(paper.size(), 1u + 4 + 4 * 30);
    EXPECT_EQ(paper[0], QStringLiteral("Total Usage by Port"));
    const Op* port = v.target.findText(QStringLiteral(" 03"));
    const Op* name = v.target.findText(QStringLiteral(" Boiler"));
    const Op* share = v.target.findText(QStringLiteral("100%"));
    ASSERT_NE(port, nullptr);
    ASSERT_NE(name, nullptr);
    ASSERT_NE(share, nullptr);
    EXPECT_DOUBLE_EQ(name->y1, port->y1);
    EXPECT_DOUBLE_EQ(share->y1, port->y1);
    EXPECT_EQ(v.target.findText(QStringLiteral(" Volt")), nullptr);
    EXPECT_TRUE(v.target.ofKind(Op::Box).empty());
    EXPECT_TRUE(v.target.ofKind(Op::Fill).empty());
    EXPECT_TRUE(v.target.ofKind(Op::Clear).empty());

    // The picture gets the grid, its heads and the bars, empty ones included, while title and
    // values go to the page.
    EXPECT_EQ(picture.recorded().front().kind, Op::Clear);
    EXPECT_EQ(picture.findText(QStringLiteral("Total Usage by Port")), nullptr);
    EXPECT_EQ(picture.findText(QStringLiteral("100%")), nullptr);
    EXPECT_NE(picture.findText(QStringLiteral(" Port")), nullptr);
    EXPECT_EQ(picture.ofKind(Op::Fill).size(), 30u);
    EXPECT_TRUE(v.editors.Inp[1].visible);
}

TEST(TotalsTable, OnPaperTheFontStepsDownUntilTheTableFitsThePage)
{
    // A4's printable area at 96 dpi.
    for (double size : {8.0, 12.0, 18.0, 24.0}) {
        // A4 is 210 by 297 mm, or 794 by 1123 pixels at 96 dpi; 76 pixels less in both directions
        // give this page.
        TotalsFixture v(718, true, 1047);
        v.ctx.fontSize = size;
        // Every row gets a long name and a six-digit total, so no column can gain room from a
        // short neighbour.
        for (int p = 1; p <= 30; ++p) {
            v.file.Ports[size_t(p)].Total = 123456;
            v.editors.Inp[size_t(p)].text = QStringLiteral("Compressor");
        }
        v.file.GrandTotal = 30 * 123456.0f;
        v.draw();
        // The smaller size is used for drawing only; the target must have its own size back
        // afterwards.
        EXPECT_DOUBLE_EQ(v.target.fontSize(), size);
        const double right = v.target.scaleLeft() + v.target.scaleWidth();
        double smallest = size;
        for (const Op& text : v.target.ofKind(Op::Text)) {
            // Measure each text in the font it was recorded with. With the target's current font,
            // a text that had been stepped down would seem too wide.
            v.target.setFontSize(text.fontSize);
            v.target.setBold(text.bold);
            EXPECT_LE(text.x1 + v.target.textWidth(text.text), right + 1e-6) << text.text.toStdString() << " " << size;
            EXPECT_LE(text.y1 + v.target.textHeight(), v.target.scaleHeight() + 1e-6) << text.text.toStdString();
            smallest = std::min(smallest, text.fontSize);
        }
        if (size <= 12)
            EXPECT_DOUBLE_EQ(smallest, size); // what fits keeps its size
        else
            EXPECT_LT(smallest, size);
    }
}

TEST(TotalsTable, OnPaperWithoutAWindowOnlyTheTexts)
{
    TotalsFixture v(1920, true);
    v.file.Ports[3].Total = 30;
    v.file.GrandTotal = 30;
    v.draw();
    EXPECT_EQ(v.target.texts().size(), 1u + 4 + 4 * 30);
    EXPECT_TRUE(v.target.ofKind(Op::Box).empty());
    // With no picture set in the context there is nowhere to place the editors, so they stay
    // hidden; the page's texts are the same 125 as with a picture.
    EXPECT_FALSE(v.editors.Inp[1].visible);
}

}

namespace {

// Where a recorded text ends, in the font it was drawn in.
double rightOf(RecordingTarget& t, const RecordingTarget::Op& text)
{
    // The size is put back at the end, but bold is simply switched off, so callers that measure
    // afterwards do so in the plain font.
    const double size = t.fontSize();
    t.setFontSize(text.fontSize);
    t.setBold(text.bold);
    const double right = text.x1 + t.textWidth(text.text);
    t.setFontSize(size);
    t.setBold(false);
    return right;
}

// The texts of one row, left to right.
std::vector<Op> rowTexts(const RecordingTarget& t, double y)
{
    // Collects by height with a small tolerance, then sorts by x, so that callers can address
    // columns by position whatever order they were drawn in.
    std::vector<Op> row;
    for (const Op& op : t.ofKind(Op::Text))
        if (std::abs(op.y1 - y) < 1e-6)
            row.push_back(op);
    std::sort(row.begin(), row.end(), [](const Op& a, const Op& b) { return a.x1 < b.x1; });
    return row;
}

}

// Totals of 8 digits, and the share of a port out of use whose loaded total dwarfs the
// grand total: on screen each value stays inside its cell, on paper apart from its neighbours.
TEST(TotalsTable, LongValuesWidenTheirColumns)
{
    for (const bool paper : {false, true}) {
        for (double size : {12.0, 24.0}) {
            SCOPED_TRACE(std::string(paper ? "paper, " : "screen, ") + std::to_string(int(size)) + " pt");
            TotalsFixture v(1920, paper);
            v.ctx.fontSize = size;
            v.ctx.unit = DisplayUnit::ApparentPower;
            for (int p = 1; p <= 29; ++p)
                v.file.Ports[size_t(p)].Total = 12345678 + p;
            // Against a grand total of 29 * 12345678 = 358024662 this is a share of about 559%, so
            // both the share and the total are longer than in the other rows.
            v.file.Ports[30].Total = 1999999999; // out of use, from the annotation file
            v.file.GrandTotal = 29 * 12345678.0f;
            v.draw();
            const std::vector<Op> boxes = v.target.ofKind(Op::Box);
            for (int p = 1; p <= 30; ++p) {
                const Op* number = v.target.findText(QStringLiteral(" %1").arg(p, 2, 10, QLatin1Char('0')));
                ASSERT_NE(number, nullptr) << p;
                const double y = number->y1;
                const std::vector<Op> row = rowTexts(v.target, y);
                ASSERT_EQ(row.size(), paper ? 4u : 3u) << p; // number, (name,) share, total
                // Counted from the end, because the name is a text of the row on paper only; on
                // screen it stays in its editor.
                const Op& share = row[row.size() - 2];
                const Op& total = row.back();
                EXPECT_TRUE(share.text.endsWith(QLatin1Char('%'))) << share.text.toStdString();
                EXPECT_TRUE(total.text.endsWith(QStringLiteral("kVAh"))) << total.text.toStdString();
                const double blank = v.target.textWidth(QStringLiteral(" "));
                // At least one blank must remain between the end of the share and the start of the
                // total.
                EXPECT_LE(rightOf(v.target, share) + blank, total.x1 + 1e-6) << p;
                if (paper) {
                    EXPECT_LE(rightOf(v.target, row[1]), share.x1 + 1e-6) << p;
                    continue;
                }
                // On screen: the share and the total cells of the row are its boxes 3 and 4.
                std::vector<Op> cells;
                // A cell's box starts at the same height as the text in it, which is how the boxes
                // of this row are found. They stay in drawing order, so indexes 2 and 3 depend on
                // the cells being drawn from left to right.
                for (const Op& b : boxes)
                    if (std::abs(b.y1 - y) < 1e-6)
                        cells.push_back(b);
                ASSERT_GE(cells.size(), 4u) << p;
                EXPECT_GE(share.x1, cells[2].x1) << p;
                EXPECT_LE(rightOf(v.target, share), cells[2].x2) << p;
                EXPECT_GE(total.x1, cells[3].x1) << p;
                EXPECT_LE(rightOf(v.target, total), cells[3].x2) << p;
            }
        }
    }
}

// The paper's title stands in the middle of the printable width, whatever the table's width.
TEST(TotalsTable, OnPaperTheTitleIsCentredOnThePage)
{
    for (double size : {8.0, 12.0, 24.0}) {
        TotalsFixture v(718, true, 1047);
        v.ctx.fontSize = size;
        v.file.Ports[3].Total = 30;
        v.file.GrandTotal = 30;
        v.draw();
        const Op* title = v.target.findText(QStringLiteral("Total Usage by Port"));
        ASSERT_NE(title, nullptr);
        const double middle = v.target.scaleLeft() + v.target.scaleWidth() / 2;
        // The title's middle is the mean of its two ends, measured in the bold font it was drawn
        // in. On screen it is centred over the table instead.
        EXPECT_NEAR((title->x1 + rightOf(v.target, *title)) / 2, middle, 1e-6) << size;
    }
}

// On paper a name has the room up to the share column; a longer one takes a smaller size there.
TEST(TotalsTable, OnPaperALongNameStepsDownBeforeTheShare)
{
    TotalsFixture v(718, true, 1047);
    v.ctx.fontSize = 12;
    // Thirty of a very wide letter, with port 4's short name as the control: the smaller size must
    // apply to the one text that needs it and not to the column.
    v.editors.Inp[3].text = QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    v.editors.Inp[4].text = QStringLiteral("Boiler");
    v.file.Ports[3].Total = 30;
    v.file.GrandTotal = 30;
    v.draw();
    const Op* longName = v.target.findText(QStringLiteral(" ") + v.editors.Inp[3].text);
    const Op* share = v.target.findText(QStringLiteral("100%"));
    ASSERT_NE(longName, nullptr);
    ASSERT_NE(share, nullptr);
    EXPECT_LT(longName->fontSize, 12);
    EXPECT_LE(rightOf(v.target, *longName), share->x1);
    EXPECT_DOUBLE_EQ(v.target.findText(QStringLiteral(" Boiler"))->fontSize, 12); // what fits keeps its size
}

// A picture made without the window draws the boxes in: the description and the names stay
// inside their frames, as in the window's boxes: in a smaller size where they are wide, and
// a description too long even for the smallest size wraps onto lines inside its box.
TEST(TotalsTable, PicturesKeepTheBoxTextsInsideTheirFrames)
{
    const QString wide = QStringLiteral("WWWWWWWWWW");
    const QString longDescription = QStringLiteral("Main distribution board of building 2, floor 3, east wing");
    for (const QString& description : {wide, longDescription}) {
        for (double size : {12.0, 24.0}) {
            SCOPED_TRACE(description.toStdString() + " at " + std::to_string(int(size)) + " pt");
            TotalsFixture v;
            v.ctx.fontSize = size;
            v.editors.DevName.text = description;
            for (int p = 1; p <= 30; ++p)
                v.editors.Inp[size_t(p)].text = wide;
            v.editors.Inp[1].text = QStringLiteral("Boiler");
            v.draw();
            // The editors' geometry is in twips, but the table leaves its own horizontal scale on
            // the target, so the scale has to go back first. The reset() after it drops the
            // table's boxes, which would otherwise be taken for frames below.
            v.target.resetScale();
            v.target.reset();
            EditorOverlay::draw(v.target, v.editors);

            // Finds the first box that holds the point one unit inside the text's top left corner,
            // so a text starting exactly on the frame still counts. Without such a box the result
            // is an empty rectangle, which the assertion in the loop catches.
            auto frameOf = [&](const Op& text) -> const QRectF {
                for (const Op& b : v.target.ofKind(Op::Box))
                    if (QRectF(QPointF(b.x1, b.y1), QPointF(b.x2, b.y2)).contains(text.x1 + 1, text.y1 + 1))
                        return QRectF(QPointF(b.x1, b.y1), QPointF(b.x2, b.y2));
                return {};
            };
            QStringList descriptionLines;
            for (const Op& text : v.target.ofKind(Op::Text)) {
                const QRectF frame = frameOf(text);
                ASSERT_FALSE(frame.isEmpty()) << text.text.toStdString();
                v.target.setFontSize(text.fontSize);
                EXPECT_LE(text.x1 + v.target.textWidth(text.text), frame.right()) << text.text.toStdString();
                EXPECT_LE(text.y1 + v.target.textHeight(), frame.bottom() + 1e-6) << text.text.toStdString();
                EXPECT_GE(text.y1, frame.top() - 1e-6) << text.text.toStdString();
                // The description's row lies above port 1's, so a frame that starts higher than
                // port 1's editor can only be the description's.
                if (frame.top() < v.editors.Inp[1].geometry.top())
                    descriptionLines << text.text;
            }
            EXPECT_DOUBLE_EQ(v.target.findText(QStringLiteral("Boiler"))->fontSize, size); // what fits keeps its size
            ASSERT_FALSE(descriptionLines.empty());
            if (description == longDescription) {
                EXPECT_GT(descriptionLines.size(), 1);
                // The lines joined by blanks must be the beginning of the description, not
                // necessarily all of it: words may be missing at the end when the box is full, but
                // none in between.
                EXPECT_TRUE(description.startsWith(descriptionLines.join(QLatin1Char(' '))))
                    << descriptionLines.join(QLatin1Char('|')).toStdString();
            } else {
                // This description has no blank to wrap at, so it must remain one whole line and
                // fit by its font size alone.
                EXPECT_EQ(descriptionLines, QStringList{description});
            }
        }
    }
}
