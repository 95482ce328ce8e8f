/*
 * Checks the side file that stands beside a download file, from its path to its effect on the
 * computed usage. The first tests call AnnotationFile directly on texts and temporary files.
 * samplePorts() serves both as a table to write and, through EditsFixture, as what a window showed
 * when its edits were made. UsageStageTest goes a step further: it puts a side file beside an
 * in-memory download, runs UsageStage::run and looks at the ports, editor marks and hour cells
 * that this leaves behind.
 */
#include "common/SafeFile.h"
#include "files/AnnotationEdits.h"
#include "files/AnnotationFile.h"
#include "files/SideFileLock.h"
#include "files/LoadedFile.h"
#include "support/BusyFile.h"
#include "support/ViewFixture.h"
#include "views/UsageStage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <functional>
#include <tuple>
#include <gtest/gtest.h>

namespace {

TEST(AnnotationFile, PathReplacesEveryCsvInAnyCase)
{
    // The third name holds the ending twice, and both are replaced: a.csv.CSV gives a.txt.txt, not
    // a.csv.txt.
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("Dwl0042.CSV"), QStringLiteral("/data/Dwl0042.txt")},
        {QStringLiteral("Dwl0042.csv"), QStringLiteral("/data/Dwl0042.txt")},
        {QStringLiteral("a.csv.CSV"), QStringLiteral("/data/a.txt.txt")},
        {QStringLiteral("Mixed.cSv"), QStringLiteral("/data/Mixed.txt")},
    };
    for (const auto& [name, path] : cases)
        EXPECT_EQ(AnnotationFile::pathFor(QStringLiteral("/data"), name), path);
    // Without ".CSV" the side file would be the download file itself: there is none.
    for (const char* name : {"Dwl0042", "Dwl0042.txt", "data.cs v", ""})
        EXPECT_EQ(AnnotationFile::pathFor(QStringLiteral("/data"), QString::fromLatin1(name)), QString()) << name;
    // A folder that already ends in a slash gets no second one.
    EXPECT_EQ(AnnotationFile::pathFor(QStringLiteral("/data/"), QStringLiteral("x.CSV")), QStringLiteral("/data/x.txt"));
}

TEST(AnnotationFile, SideFileBesideADownloadFileTakesOnlyTheNamesCsv)
{
    // pathBeside takes a whole path, so a folder may hold ".CSV" too. /dl.CSV keeps its name, and
    // in /data.CSV/first the file name itself has no ".CSV", which leaves no side file and an
    // empty path.
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("/data/first.CSV"), QStringLiteral("/data/first.txt")},
        {QStringLiteral("/data/first.csv"), QStringLiteral("/data/first.txt")},
        {QStringLiteral("/dl.CSV/a.csv.CSV"), QStringLiteral("/dl.CSV/a.txt.txt")},
        {QStringLiteral("/first.CSV"), QStringLiteral("/first.txt")},
        {QStringLiteral("out.CSV"), QStringLiteral("out.txt")},
        {QStringLiteral("/data.CSV/first"), QString()},
    };
    for (const auto& [download, side] : cases)
        EXPECT_EQ(AnnotationFile::pathBeside(download), side) << download.toStdString();
}

// The side file the reader takes, and nothing else, goes; none at all is no failure.
TEST(AnnotationFile, RemoveDeletesTheFileTheReaderWouldRead)
{
    QTemporaryDir dir;
    // True only when the file was opened and bytes went in, so the ASSERT_TRUE calls below stop
    // the test if its files could not be set up.
    auto make = [&](const char* name) {
        QFile out(dir.filePath(QString::fromLatin1(name)));
        return out.open(QIODevice::WriteOnly) && out.write("Device\tx\r\n") > 0;
    };
    // Two names that differ only in case need a file system that tells them apart; elsewhere both
    // calls would write the same file.
    ASSERT_TRUE(make("first.txt") && make("first.TXT"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.txt")));
    // remove returns the reason of a failure, so an empty string means that nothing went wrong.
    EXPECT_EQ(AnnotationFile::remove(AnnotationFile::pathFor(dir.path(), QStringLiteral("first.CSV"))), QString());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("first.txt"))));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("first.TXT")))) << "not the one the reader opens";
    EXPECT_EQ(AnnotationFile::remove(dir.filePath(QStringLiteral("first.txt"))), QString()) << "already gone";
    // A folder that bears a side file's name counts as no side file: no error comes back, and the
    // next line checks that the folder still stands.
    EXPECT_EQ(AnnotationFile::remove(dir.filePath(QStringLiteral("folder.txt"))), QString());
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("folder.txt"))).isDir()) << "no side file, left alone";
    // pathFor gives an empty path for a name without ".CSV", so remove has to accept one as
    // nothing to do.
    EXPECT_EQ(AnnotationFile::remove(QString()), QString());

    ASSERT_TRUE(make("busy.txt"));
    // This part stands last because the skip below leaves the test at once; the checks above have
    // run by then, with or without root.
    const BusyFile busy(dir.filePath(QStringLiteral("busy.txt")));
    if (!busy.mounted)
        GTEST_SKIP() << "a file that cannot be deleted needs root";
    // The system's own error text is handed back as the reason.
    EXPECT_EQ(AnnotationFile::remove(dir.filePath(QStringLiteral("busy.txt"))), QStringLiteral("Device or resource busy"));
}

// Thirty ports whose values follow from their number, so that a mixed-up row shows: port 3 is P3
// with SN 30 and Total 3. Entry 0 is not filled in, as no line is written for it. Ports 7 and 8
// are then replaced by special records.
AnnotationFile::PortTable samplePorts()
{
    AnnotationFile::PortTable ports{};
    for (int p = 1; p <= 30; ++p)
        ports[size_t(p)] = PortRecord{QStringLiteral("P%1").arg(p), p * 10, 230, 1.0f, QString(), double(p), 1};
    ports[7] = PortRecord{QStringLiteral("Boiler"), 4711, 230, 0.9f, QString(), 152, 1};
    // The awkward record: the tabs in its name and notes would split its line into ten fields
    // instead of eight. It is also the one port out of use, which makes 29 in use of 30.
    ports[8] = PortRecord{QStringLiteral("Tab\tName"), 1, 110, 0.85f, QStringLiteral("n\to"), 0, 0};
    return ports;
}

// Device line and header come first, so port p stands at lines[p + 1]: port 7 at index 8, port 30
// at index 31. Index 32 is the empty line, and index 33 is what split leaves after the last CR LF.
TEST(AnnotationFile, WritesDeviceHeaderThirtyPortsAndAnEmptyLine)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QStringList lines = QString::fromLatin1(AnnotationFile::text(QStringLiteral("My\trig"), samplePorts(), us))
                                  .split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 34); // 33 lines, each ended by CR LF
    EXPECT_EQ(lines[0], QStringLiteral("Device\tMy rig"));
    EXPECT_EQ(lines[1], QStringLiteral("Port\tSN\tName\tNotes\tVolt\tPF\tTotal\tInUse"));
    EXPECT_EQ(lines[2], QStringLiteral("1\t10\tP1\t\t230\t1\t1\t1"));
    EXPECT_EQ(lines[8], QStringLiteral("7\t4711\tBoiler\t\t230\t0.9\t152\t1"));
    // Each tab inside a text is written as a blank, which keeps the line at eight fields.
    EXPECT_EQ(lines[9], QStringLiteral("8\t1\tTab Name\tn o\t110\t0.85\t0\t0"));
    EXPECT_EQ(lines[31], QStringLiteral("30\t300\tP30\t\t230\t1\t30\t1"));
    EXPECT_EQ(lines[32], QString());
}

TEST(AnnotationFile, RoundTripsWithTheUsersDecimalSeparator)
{
    // The same locale has to write and read the file: the factor 0.85 stands in it as 0,85.
    const QLocale de(QLocale::German, QLocale::Germany);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Dwl0001.txt"));
    AnnotationFile::PortTable written = samplePorts();
    written[9].Total = 3000000000; // past the 32-bit range, written and read whole
    ASSERT_TRUE(AnnotationFile::write(path, QStringLiteral("Küche"), written, de));
    QFile raw(path);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    EXPECT_TRUE(bytes.contains("\t0,85\t"));
    EXPECT_TRUE(bytes.contains("\t3000000000\t"));
    // The literal is in two pieces because a hex escape takes every hex digit that follows:
    // written as one, the c of "che" would become part of it.
    EXPECT_TRUE(bytes.startsWith("Device\tK\xfc" "che\r\n")); // Windows-1252

    // Reading starts from a fresh table, so the values compared below must have come from the
    // file.
    AnnotationFile::PortTable read{};
    const AnnotationFile::Applied applied = AnnotationFile::apply(path, read, de);
    EXPECT_TRUE(applied.found);
    EXPECT_EQ(applied.deviceName, QStringLiteral("Küche"));
    // Port 8 is written with the flag 0, so 29 of the 30 port lines count as in use.
    EXPECT_EQ(applied.inUseLines, 29);
    // The file has lines for ports 1 to 30, so entry 0 is not marked as listed.
    EXPECT_FALSE(applied.portLines.test(0));
    for (int p = 1; p <= 30; ++p) {
        EXPECT_TRUE(applied.portLines.test(size_t(p)));
        EXPECT_EQ(read[size_t(p)].SN, written[size_t(p)].SN);
        EXPECT_EQ(read[size_t(p)].Volt, written[size_t(p)].Volt);
        EXPECT_FLOAT_EQ(read[size_t(p)].PF, written[size_t(p)].PF);
        EXPECT_EQ(read[size_t(p)].Total, written[size_t(p)].Total);
        EXPECT_EQ(read[size_t(p)].InUse, written[size_t(p)].InUse);
    }
    // Checked apart from the loop because this name does not come back as it was given: its tab
    // has become a blank.
    EXPECT_EQ(read[8].Name, QStringLiteral("Tab Name"));
    EXPECT_EQ(read[0].InUse, 1);
}

TEST(AnnotationFile, ReaderSkipsLinesItCannotUse)
{
    // Port 3 starts with values of its own, so that a field that cannot be read shows by the old
    // value staying.
    AnnotationFile::PortTable ports{};
    ports[3] = PortRecord{QStringLiteral("Three"), 3, 230, 0.5f, QString(), 9, 0};
    // The line of seven tabs has the right eight fields but no port number. The last line ends in
    // a CR alone and names port 0, which is accepted, while 31 is beyond the table.
    const QByteArray text = "Device\tA\tB\r\n"                 // 3 fields: not a device line
                            "device\tlower\r\n"                // not "Device"
                            "Port\tSN\tName\tNotes\tVolt\tPF\tTotal\tInUse\r\n"
                            "3\tx\tNew\t\ty\tz\tw\tv\r\n"       // numbers that are not: keep old values
                            "31\t1\tBeyond\t\t1\t1\t1\t1\r\n"   // no such port
                            "4\t1\tShort\t\t1\t1\t1\r\n"        // 7 fields
                            "5\t1\tLong\t\t1\t1\t1\t1\t1\r\n"   // 9 fields
                            "\r\n\t\t\t\t\t\t\t\r\n"
                            "0\t7\tZero\t\t1\t1\t1\t0\r";
    const AnnotationFile::Applied applied = AnnotationFile::applyText(text, ports);
    EXPECT_FALSE(applied.deviceName.has_value());
    // A line with unreadable numbers is still used: its name is taken, and each bad number leaves
    // its own field as it was.
    EXPECT_EQ(ports[3].Name, QStringLiteral("New"));
    EXPECT_EQ(ports[3].SN, 3);
    EXPECT_EQ(ports[3].Volt, 230);
    EXPECT_FLOAT_EQ(ports[3].PF, 0.5f);
    EXPECT_EQ(ports[3].Total, 9);
    EXPECT_EQ(ports[3].InUse, 1); // set in use before the lines are read, and not changed
    EXPECT_EQ(ports[4].Name, QString());
    EXPECT_EQ(ports[5].Name, QString());
    EXPECT_EQ(ports[0].Name, QStringLiteral("Zero"));
    EXPECT_EQ(ports[0].InUse, 0);
    // The one counted line is port 3's. Its flag "v" is no number, so the 1 set beforehand stays
    // and counts; port 0 has the flag 0, and the line for port 31 is not used at all.
    EXPECT_EQ(applied.inUseLines, 1);
    EXPECT_TRUE(applied.portLines.test(3));
    EXPECT_TRUE(applied.portLines.test(0));
    // A line with the wrong number of fields does not mark its port as listed either.
    EXPECT_FALSE(applied.portLines.test(4));
}

TEST(AnnotationFile, LinesEndAtCrLfALoneCrOrALoneLf)
{
    // The same small file is read with each line end. The failure messages show the line end in
    // hex, since printed as it is it could not be seen.
    for (const char* eol : {"\r\n", "\r", "\n"}) {
        const QByteArray e(eol);
        AnnotationFile::PortTable ports{};
        const AnnotationFile::Applied applied = AnnotationFile::applyText(
            "Device\tHand made" + e + "Port\tSN\tName\tNotes\tVolt\tPF\tTotal\tInUse" + e +
                "5\t0\tPump\tcheck seal\t110\t0.8\t0\t0" + e + "6\t1\tFan\t\t230\t1\t0\t1" + e,
            ports);
        EXPECT_EQ(applied.deviceName, QStringLiteral("Hand made")) << e.toHex().constData();
        EXPECT_EQ(ports[5].Notes, QStringLiteral("check seal")) << e.toHex().constData();
        EXPECT_EQ(ports[5].InUse, 0) << e.toHex().constData();
        EXPECT_EQ(ports[6].Name, QStringLiteral("Fan")) << e.toHex().constData();
        // Port 5 has the flag 0 and port 6 the flag 1, so one line counts.
        EXPECT_EQ(applied.inUseLines, 1) << e.toHex().constData();
    }
}

TEST(AnnotationFile, MissingFileChangesNothing)
{
    AnnotationFile::PortTable ports{};
    // Out of use beforehand, because reading an existing file puts ports in use: had that step run
    // without a file, the flag would be 1 below.
    ports[2].InUse = 0;
    const AnnotationFile::Applied applied = AnnotationFile::apply(QStringLiteral("/no/such/file.txt"), ports);
    EXPECT_FALSE(applied.found);
    EXPECT_EQ(ports[2].InUse, 0);
}

// ---- edits written over what the file holds ------------------------------------------------

struct EditsFixture : ::testing::Test {
    // Must stay above download and side: members are initialised in the order they are declared,
    // and both paths are made from this folder.
    QTemporaryDir dir;
    const QLocale us{QLocale::English, QLocale::UnitedStates};
    QString download = dir.filePath(QStringLiteral("Dwl0001.CSV"));
    QString side = dir.filePath(QStringLiteral("Dwl0001.txt"));

    // A failed ASSERT_TRUE returns from this helper alone; the calling test is marked as failed
    // but runs on.
    void put(const QString& path, const QByteArray& bytes)
    {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    QByteArray sideText() const
    {
        QFile in(side);
        // The substitute text keeps a file that cannot be opened apart from one that is empty.
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<no file>");
    }
    // Edits of one window that showed the download file as it is now, with samplePorts().
    AnnotationEdits edits() const
    {
        // The download file is stamped at the moment of the call, so a test puts it in place
        // first. The device name "Shown" differs from the one in the side files, which tells the
        // two sources apart.
        AnnotationEdits e;
        e.file = {side, download, FileStamp::of(download)};
        e.shown = samplePorts();
        e.shownDevice = QStringLiteral("Shown");
        return e;
    }
};

// Only the edited fields go over the file as another window left it; lines it lacks come from
// what this window showed.
TEST_F(EditsFixture, EditedFieldsGoOverWhatTheFileHolds)
{
    put(download, "download");
    // Ports 1 and 3 are listed with values unlike those of samplePorts(), and the other 28 are
    // missing.
    put(side, "Device\tRig\r\n"
              "1\t5\tAAA\tkept notes\t110\t0.8\t42\t0\r\n"
              "3\t6\tBBB\t\t400\t0.7\t43\t1\r\n");
    AnnotationEdits e = edits();
    // Port 3 was shown with 230 V, the file holds 400 and the edit says 115: the edit wins, while
    // SN 6, factor 0.7 and Total 43 stay as the file has them. Port 7 is not in the file, so SN
    // 4711, factor 0.9 and Total 152 come from what was shown, with the edited name and flag on
    // top.
    e.ports[3].volt = 115;
    e.ports[7].name = QStringLiteral("Fan");
    e.ports[7].inUse = 0;
    const AnnotationFile::EditsWritten written = AnnotationFile::writeEdits(e, us);
    ASSERT_EQ(written.outcome, AnnotationFile::EditsOutcome::Written) << written.reason.toStdString();
    const QStringList lines = QString::fromLatin1(sideText()).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 34);
    EXPECT_EQ(lines[0], "Device\tRig");
    EXPECT_EQ(lines[2], "1\t5\tAAA\tkept notes\t110\t0.8\t42\t0");
    EXPECT_EQ(lines[4], "3\t6\tBBB\t\t115\t0.7\t43\t1");
    EXPECT_EQ(lines[8], "7\t4711\tFan\t\t230\t0.9\t152\t0");
    // Read as every render reads it: a port the file does not list is in use.
    EXPECT_EQ(lines[9], "8\t1\tTab Name\tn o\t110\t0.85\t0\t1");
    // The result carries the table and device name as written, so "Rig" from the file and not
    // "Shown".
    EXPECT_EQ(written.deviceName, "Rig");
    EXPECT_EQ(written.ports[1].Name, "AAA");
    EXPECT_EQ(written.ports[3].Volt, 115);

    // Fresh edits that change the device name and no port, made over the file just written; port
    // 1's line has to come through a second time unchanged.
    e = edits();
    e.deviceName = QStringLiteral("Mine");
    ASSERT_EQ(AnnotationFile::writeEdits(e, us).outcome, AnnotationFile::EditsOutcome::Written);
    EXPECT_TRUE(sideText().startsWith("Device\tMine\r\n"));
    EXPECT_TRUE(sideText().contains("\r\n1\t5\tAAA\tkept notes\t110\t0.8\t42\t0\r\n"));
    EXPECT_FALSE(QFile::exists(SideFileLock::pathFor(side))) << "the lock goes with its writer";
}

// Nothing is written while another writer holds the file, nor once the download file the
// edits were made on has been replaced or deleted.
TEST_F(EditsFixture, NothingIsWrittenWhileHeldOrForAnotherFile)
{
    using Outcome = AnnotationFile::EditsOutcome;
    // meanwhile is what happens between making the edits and writing them. It returns nothing, as
    // the ASSERT macros inside the lambdas require.
    struct Case {
        const char* what;
        std::function<void()> meanwhile;
        Outcome outcome;
    };
    QLockFile other(SideFileLock::pathFor(side));
    const Case cases[] = {
        {"another writer holds it", [&] { ASSERT_TRUE(other.tryLock()); }, Outcome::Busy},
        {"replaced", [&] { ASSERT_EQ(SafeFile::replace(download, "new download"), QString()); }, Outcome::Replaced},
        {"deleted", [&] { ASSERT_TRUE(QFile::remove(download)); }, Outcome::Replaced},
    };
    // Both files are put back in each round, since the round before may have replaced or deleted
    // the download file.
    for (const Case& c : cases) {
        put(download, "download");
        put(side, "Device\tRig\r\n");
        // The edits are made before meanwhile runs: they must hold the stamp of the old download
        // file for the change to be noticed.
        AnnotationEdits e = edits();
        e.ports[1].name = QStringLiteral("AAA");
        c.meanwhile();
        EXPECT_EQ(AnnotationFile::writeEdits(e, us, 0).outcome, c.outcome) << c.what;
        EXPECT_EQ(sideText(), "Device\tRig\r\n") << c.what;
        // Without this the lock of the first round would still be held, and the later ones would
        // end as Busy instead of Replaced. Where no lock was taken it does nothing.
        other.unlock();
    }
}

// ---- the usage stage applies the file beside the download file ----------------------------

class UsageStageTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ViewFixture v;

    void SetUp() override
    {
        v.memoryFile(ViewFixture::day(2011, 5, 30), 18, 1, 9);
        v.ctx.fileLocation = dir.path();
        v.ctx.fileName = QStringLiteral("Dwl0042.csv");
        v.ctx.unit = DisplayUnit::Current;
        // Each port's meter goes up by 123 from slot 4 to slot 5, which gives 12.3 Ah in slot 4
        // for a port in use. The mark "X" on the editors shows later which of them the stage has
        // cleared.
        for (int p = 1; p <= 30; ++p) {
            v.usePort(p, QStringLiteral("P%1").arg(p), p);
            v.file.cell(p, 4).Meter = 1000;
            v.file.cell(p, 5).Meter = 1123;
            v.editors.Inp[size_t(p)].Tag = QStringLiteral("X");
        }
        v.editors.DevName.Tag = QStringLiteral("X");
        v.file.PortsUsed = 30;
    }

    // The name has to match the fileName set in SetUp: pathFor turns Dwl0042.csv into Dwl0042.txt,
    // and under another name the stage would find no side file.
    void writeAnnotation(const QByteArray& text)
    {
        QFile out(dir.filePath(QStringLiteral("Dwl0042.txt")));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
    }
};

TEST_F(UsageStageTest, AnnotationOverridesListedPortsAndLeavesOthersInUse)
{
    v.file.Ports[6].InUse = 0; // not listed: the file's existence puts it back in use
    writeAnnotation("Device\tBoiler room\r\n"
                    "Port\tSN\tName\tNotes\tVolt\tPF\tTotal\tInUse\r\n"
                    "5\t0\tPump\t\t110\t0.8\t0\t0\r\n"
                    "7\t77\tFan\tnote\t110\t0.5\t3\t1\r\n");
    UsageStage::run(v.ctx);
    const PortRecord& five = v.file.Ports[5];
    EXPECT_EQ(five.Name, QStringLiteral("Pump"));
    EXPECT_EQ(five.Volt, 110);
    EXPECT_FLOAT_EQ(five.PF, 0.8f);
    EXPECT_EQ(five.InUse, 0);
    EXPECT_FLOAT_EQ(v.file.cell(5, 4).Ah, 0); // out of use: no usage
    EXPECT_FLOAT_EQ(v.file.cell(6, 4).Ah, 12.3f);
    EXPECT_EQ(v.file.Ports[6].InUse, 1);
    // 12.3 Ah at the side file's 110 V make 1.353 kVAh; the factor 0.5 does not enter into kVAh.
    EXPECT_FLOAT_EQ(v.file.cell(7, 4).KVAh, 12.3f * 110 / 1000);
    EXPECT_EQ(v.file.Ports[7].Notes, QStringLiteral("note"));
    EXPECT_EQ(v.file.Ports[3].Name, QStringLiteral("P3"));
    EXPECT_EQ(v.editors.DevName.text, QStringLiteral("Boiler room"));
    EXPECT_TRUE(v.editors.DevName.Tag.isEmpty());
    EXPECT_TRUE(v.editors.Inp[5].Tag.isEmpty());
    EXPECT_TRUE(v.editors.Inp[7].Tag.isEmpty());
    EXPECT_EQ(v.editors.Inp[6].Tag, QStringLiteral("X")); // only listed ports drop their marks
    // 30 from SetUp plus 1 for port 7's line. Port 5's line has the flag 0, and port 6 is back in
    // use without a line, so neither adds to it.
    EXPECT_EQ(v.file.PortsUsed, 31); // raised once per line whose use flag is 1
    EXPECT_FLOAT_EQ(v.file.MaxUsage, 12.3f);
}

TEST_F(UsageStageTest, WithoutAnnotationTheDownloadFileValuesStay)
{
    // With no side file nothing puts this port back in use, so its flag and its zero usage both
    // stay.
    v.file.Ports[6].InUse = 0;
    v.editors.DevName.text = QStringLiteral("from download");
    UsageStage::run(v.ctx);
    EXPECT_EQ(v.file.Ports[6].InUse, 0);
    EXPECT_FLOAT_EQ(v.file.cell(6, 4).Ah, 0);
    EXPECT_EQ(v.editors.DevName.text, QStringLiteral("from download"));
    // The mark is cleared when a side file gives a device name, and here none does.
    EXPECT_EQ(v.editors.DevName.Tag, QStringLiteral("X"));
    EXPECT_EQ(v.file.PortsUsed, 30);
}

TEST_F(UsageStageTest, DeviceNameWithATabIsUnreadableAndTheDownloadNameStays)
{
    v.editors.DevName.text = QStringLiteral("from download");
    // Three fields make no device line, so the reader returns no name and the stage leaves the
    // editor's text alone.
    writeAnnotation("Device\tA\tB\r\n");
    UsageStage::run(v.ctx);
    EXPECT_EQ(v.editors.DevName.text, QStringLiteral("from download"));
}

// The cost text (the settings box, the stored setting or --cost) is read as the leading number
// in the render's locale; the whole table of texts is NumberText's.
TEST_F(UsageStageTest, CostComesFromTheLeadingNumberOfTheCostText)
{
    // A negative price and an empty text both count as 0, and the German locale reads the comma as
    // the decimal separator.
    const std::vector<std::tuple<QString, QLocale, double>> cases = {
        {QStringLiteral(" 0.2 per kWh"), QLocale::c(), 0.2},
        {QStringLiteral("0,25"), QLocale(QLocale::German, QLocale::Germany), 0.25},
        {QStringLiteral("-0.2"), QLocale::c(), 0},
        {QString(), QLocale::c(), 0},
    };
    v.ctx.unit = DisplayUnit::Currency;
    for (const auto& [text, locale, cost] : cases) {
        v.ctx.costText = text;
        v.ctx.locale = locale;
        // The stage runs again on the same file in each round; the hour cells are computed anew
        // and do not add up, so the kVAh below stay the same.
        UsageStage::run(v.ctx);
        const HourCell& cell = v.file.cell(1, 4);
        // 12.3 Ah at 230 V make 2.829 kVAh whatever the price is. With the factor 0.95 that is
        // 2.68755 kWh, which at 0.2 cost about 0.5375.
        EXPECT_FLOAT_EQ(cell.KVAh, 2.829f);
        EXPECT_FLOAT_EQ(cell.Cost, float(double(cell.KWh) * cost)) << text.toStdString(); // kWh priced, PF 0.95
    }
}

// A download file named without ".CSV" is not read as its own side file: that would put
// every port in use and give a port out of use the usage of its records.
TEST_F(UsageStageTest, ADownloadFileIsNeverItsOwnSideFile)
{
    v.file.Ports[6].InUse = 0;
    for (const char* name : {"Dwl0042", "Dwl0042.csv"}) {
        v.ctx.fileName = QString::fromLatin1(name);
        QFile self(dir.filePath(v.ctx.fileName));
        ASSERT_TRUE(self.open(QIODevice::WriteOnly));
        // The second line is a complete side file line for port 6, with eight fields and the flag
        // 1. If the stage read this file, the port would be called "Self" and be in use.
        self.write("Device,1,2,3,4,5,30,7,0\r\n6\tS\tSelf\t\t230\t1\t0\t1\r\n");
        // Closing writes out what is still buffered; otherwise the stage might find an empty file
        // and the checks would prove nothing.
        self.close();
        UsageStage::run(v.ctx);
        EXPECT_EQ(v.file.Ports[6].InUse, 0) << name;
        EXPECT_EQ(v.file.Ports[6].Name, QStringLiteral("P6")) << name;
        EXPECT_FLOAT_EQ(v.file.cell(6, 4).Ah, 0) << name;
        // Port 5 shows that usage was computed in this run, so port 6's zero comes from its flag.
        EXPECT_FLOAT_EQ(v.file.cell(5, 4).Ah, 12.3f) << name;
    }
}

}
