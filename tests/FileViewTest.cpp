#include "support/StagedFile.h"
#include "views/PortColours.h"

#include <gtest/gtest.h>

namespace {

using Op = RecordingTarget::Op;

TEST(FileView, NoPortInUseLeavesAShortPictureWithoutBands)
{
    StagedFile f;
    QByteArray lines = "Device\tNothing\r\nPort\tSN\tName\tNotes\tVolt\tPF\tTotal\tInUse\r\n";
    for (int p = 1; p <= 30; ++p)
        lines += QByteArray::number(p) + "\t0\tP\t\t230\t1\t0\t0\r\n";
    f.annotate(lines);
    f.render(ViewButton::Detail, QDateTime(QDate(2011, 6, 1), QTime(0, 20)), 30);
    ASSERT_FALSE(f.ctx.noData);
    EXPECT_EQ(f.file.PortsUsed, 0);
    EXPECT_DOUBLE_EQ(f.ctx.pictureHeight, 13.5 * f.ctx.LH);
    EXPECT_EQ(f.file.GrandTotal, 0);
    EXPECT_NE(f.target.findText(QStringLiteral(" Ports used: 0")), nullptr);
    EXPECT_TRUE(f.target.ofKind(Op::Fill).empty());
}

TEST(FileView, PortInUseWithoutRecordsIsBandedWithZero)
{
    StagedFile f;
    f.logPort(2, 1, 30);
    QByteArray lines = "Port\tSN\tName\tNotes\tVolt\tPF\tTotal\tInUse\r\n";
    for (int p = 1; p <= 30; ++p)
        lines += QByteArray::number(p) + "\t0\tP" + QByteArray::number(p) + "\t\t230\t1\t0\t" + (p <= 3 ? "1" : "0") + "\r\n";
    f.annotate(lines);
    f.render(ViewButton::Detail, QDateTime(QDate(2011, 6, 1), QTime(0, 20)), 30);
    EXPECT_NE(f.target.findText(QStringLiteral("30-May")), nullptr);
    EXPECT_NE(f.target.findText(QStringLiteral(" P1")), nullptr);
    EXPECT_NE(f.target.findText(QStringLiteral(" P03: SN0")), nullptr);
    std::vector<QString> totals;
    for (const QString& text : f.target.texts())
        if (text.endsWith(QStringLiteral("Ah")))
            totals.push_back(text);
    EXPECT_EQ(totals, (std::vector<QString>{QStringLiteral(" 0Ah"), QStringLiteral(" 29Ah"), QStringLiteral(" 0Ah")}));
}

TEST(FileView, DataStartingOnASundayLeavesTheFirstWeekEmpty)
{
    StagedFile f;
    f.logPort(1, 1, 48);
    // 48 hours up to Tuesday 7 June 2011 00:20: logging began on Sunday 5 June.
    f.render(ViewButton::Weekdays, QDateTime(QDate(2011, 6, 7), QTime(0, 20)), 48);
    ASSERT_EQ(f.file.WeekCount, 2);
    const PortColours& colours = PortColours::standard();
    std::vector<Op> week1, week2;
    for (const Op& op : f.target.ofKind(Op::Fill))
        if (op.y2 <= op.y1) // bars rise from the base line; the key's boxes are not bars
            (op.colour == colours.PortColour[1] ? week1 : week2).push_back(op);
    ASSERT_EQ(week1.size(), 7u);
    ASSERT_EQ(week2.size(), 7u);
    for (const Op& bar : week1)
        EXPECT_NEAR(bar.y1, bar.y2, 1e-9);
    EXPECT_GT(week2[0].y1 - week2[0].y2, 0); // Sunday
    EXPECT_GT(week2[1].y1 - week2[1].y2, 0); // Monday
    EXPECT_NEAR(week2[2].y1, week2[2].y2, 1e-9);
    // The key names the weeks that hold a day: week 2 from Sunday 5 June, in week 2's colour.
    const Op* key = f.target.findText(QStringLiteral("05/06"));
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->colour, colours.PortColour[2]);
    EXPECT_NE(f.target.findText(QStringLiteral(" 40Ah")), nullptr); // Monday's 24 Ah is the largest day
}


// Coming from the live table or another file, a file view shows and keeps only what the file
// and its side file say: no name, note, total or use flag of the view shown before.
TEST(FileView, ShowsOnlyItsOwnFilesValues)
{
    StagedFile f;
    f.logPort(2, 1, 30);
    f.annotate("2\t77\tOil pump\tchecked\t110\t0.8\t55\t1\r\n");
    f.render(ViewButton::Totals, QDateTime(QDate(2011, 6, 1), QTime(0, 20)), 30);
    ASSERT_EQ(f.file.Ports[2].Notes, QStringLiteral("checked"));
    ASSERT_EQ(f.editors.Inp[2].text, QStringLiteral("Oil pump"));

    PerSampleLine line;
    line.time = QStringLiteral("2011-06-02 08:00");
    line.device = QStringLiteral("Old rig");
    line.ports[2] = {QStringLiteral("300"), QStringLiteral("Kiln"), QStringLiteral("120"), QStringLiteral("0.9"),
                     QStringLiteral("5")};
    f.ctx.fileName = QStringLiteral("Old.CSV");
    ASSERT_TRUE(DownloadFileMaker::write(f.dir.filePath(f.ctx.fileName), line.text()));
    f.prepare();
    FileView::render(f.ctx);
    ASSERT_FALSE(f.ctx.noData);

    const PortRecord& two = f.file.Ports[2];
    EXPECT_EQ(two.SN, 0);
    EXPECT_TRUE(two.Notes.isEmpty());
    EXPECT_EQ(two.Total, 0);
    EXPECT_EQ(two.InUse, 0);
    EXPECT_EQ(f.file.PortsUsed, 1);
    EXPECT_TRUE(f.editors.Inp[2].text.isEmpty());
    EXPECT_FALSE(f.editors.ChkUse[2].checked);
    EXPECT_EQ(f.editors.Inp[3].text, QStringLiteral("Kiln"));
    EXPECT_EQ(f.editors.Volt[3].text, QStringLiteral("120"));
    EXPECT_EQ(f.editors.PF[3].text, QStringLiteral("0.90"));
}

// The box the user is typing in keeps the typed text through the renders that the timer's
// storing of the edit brings (the side file may hold it otherwise: "0" of "0.5" as 0.00,
// a character the code page lacks as "?"); the other boxes show the file's values.
TEST(FileView, ABoxBeingTypedInKeepsItsText)
{
    using Kind = EditorRows::Kind;
    StagedFile f;
    f.logPort(2, 1, 30);
    f.annotate("Device\tStored\r\n2\t77\tOil pump\t\t110\t0.8\t55\t1\r\n");
    struct Case {
        Kind kind;
        const char* typed;
    };
    for (const Case& c : {Case{Kind::Inp, "Oil p"}, Case{Kind::Volt, "1"}, Case{Kind::PF, "0."}, Case{Kind::DevName, "Sto"}}) {
        f.editors.focusMoved(c.kind, 2);
        f.editors.userEdited(c.kind, 2, c.typed);
        f.render(ViewButton::Totals, QDateTime(QDate(2011, 6, 1), QTime(0, 20)), 30);
        const auto text = [&](Kind kind) {
            switch (kind) {
            case Kind::Inp: return f.editors.Inp[2].text;
            case Kind::Volt: return f.editors.Volt[2].text;
            case Kind::PF: return f.editors.PF[2].text;
            default: return f.editors.DevName.text;
            }
        };
        const std::pair<Kind, QString> stored[] = {
            {Kind::Inp, "Oil pump"}, {Kind::Volt, "110"}, {Kind::PF, "0.80"}, {Kind::DevName, "Stored"}};
        for (const auto& [kind, fromFile] : stored)
            EXPECT_EQ(text(kind).toStdString(), (kind == c.kind ? QString(c.typed) : fromFile).toStdString())
                << "typing " << c.typed;
        f.editors.focusMoved(Kind::None, -1);
    }
}
}
