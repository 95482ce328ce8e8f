#include "views/DownloadCompletion.h"
#include "link/LoggerLink.h"
#include "support/BusyFile.h"
#include "support/LinkFakes.h"
#include "views/EditorRows.h"
#include "views/LivePortTable.h"
#include "views/ViewSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The logger's answer to the head, a few milliseconds after each question written, as often
// as the link asks it until the head is answered: an answer equal to the report before may be
// a copy of it, and is taken only once the head has been asked again.
void answerHead(ManualClock& clock, FakeHid& hid, LoggerLink& link, size_t& answered, const HidBuffer& report)
{
    const int queued = link.queue().size();
    for (int step = 0; step < 10 && link.queue().size() == queued; ++step) {
        clock.advanceMs(5);
        if (link.questionDue())
            link.AskNextQuestion(); // as the main timer does
        for (const size_t asked = hid.written.size(); answered < asked; ++answered) {
            hid.reports.push_back(report);
            link.OnRead(1);
        }
    }
}

// A whole USB download through the link, finished as the window and the command line do.
struct DownloadFixture : ::testing::Test {
    QTemporaryDir dir;
    ManualClock clock;
    FakeHid hid;
    LoggerLink link{clock, &hid, nullptr};
    EditorRows rows;
    ViewSettings settings;
    QStringList messages;

    DownloadFixture()
    {
        hid.devices[1] = LoggerProtocol::kUsbIds[0];
        link.queueDrained = [this] {
            if (auto result = DownloadCompletion::finish(link, rows, settings))
                messages << result->message;
        };
        for (int i = 0; i < EditorRows::kRows; ++i) {
            rows.Volt[size_t(i)].text = "230";
            rows.PF[size_t(i)].text = "1";
        }
        rows.Inp[0].text = "Drill";
    }
    void write(const QString& name, const QByteArray& bytes)
    {
        QFile out(dir.filePath(name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    QByteArray read(const QString& name) const
    {
        QFile in(dir.filePath(name));
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("(none)");
    }
    void answer(const HidBuffer& report) { answerHead(clock, hid, link, answered, report); }
    size_t answered = 0; // questions written that the logger has answered
};

// A plugged-in logger's link of its own, for each case of a table, finished as the fixture's.
struct CaseLink {
    ManualClock& clock;
    FakeHid& hid;
    LoggerLink link{clock, &hid, nullptr};
    QStringList failures;
    QStringList messages;

    CaseLink(ManualClock& c, FakeHid& h, const EditorRows& rows, const ViewSettings& settings) : clock(c), hid(h)
    {
        link.downloadFailed = [this](const QString& m) { failures << m; };
        link.queueDrained = [this, &rows, &settings] {
            if (auto result = DownloadCompletion::finish(link, rows, settings))
                messages << result->message;
        };
        link.OnPlugged(1);
    }
    void answer(const HidBuffer& report) { answerHead(clock, hid, link, answered, report); }
    size_t answered = hid.written.size(); // the FakeHid is shared with earlier cases
};

TEST_F(DownloadFixture, WritesTheFileWhenTheLastBlockArrives)
{
    link.OnPlugged(1);
    link.AskNextQuestion();
    HidBuffer info = FakeHid::report(0);
    info[1 + 8] = 0x02; // memory position 512 + 64
    info[1 + 9] = 0x40;
    answer(info);
    for (int i = 1; i < 13; ++i)
        answer(FakeHid::report(0));
    EXPECT_TRUE(messages.isEmpty()); // a plain poll writes nothing

    const QString path = dir.filePath("d.CSV");
    EXPECT_EQ(link.startDownload(path, false), 3); // blocks 8, 9, 10
    link.AskNextQuestion();
    answer(info); // the information before the blocks
    answer(FakeHid::report(0x01));
    answer(FakeHid::report(0x02));
    answer(FakeHid::report(0x03));
    EXPECT_TRUE(messages.isEmpty());
    info[1 + 9] = 0x48; // and after them: the logger went on logging
    answer(info);
    EXPECT_EQ(messages, QStringList{"Data download complete into " + path});
    EXPECT_TRUE(link.DownloadPath.isEmpty());

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    EXPECT_EQ(lines[0], "Device,0,0,0,0,584,0,0,0\r");
    EXPECT_EQ(lines[1], "Port01,Drill,0,230,1,0,00000\r");
    EXPECT_TRUE(lines[32 + 8].startsWith(" 512 ,257,257,"));
    EXPECT_TRUE(lines[32 + 10].startsWith(" 640 ,771,"));
    EXPECT_TRUE(lines[32 + 11].startsWith(" 704 ,0,"));
}

// The file carries a voltage or power factor only as a figure: a box holding none ("1.0."
// left behind, "0." half typed) gives the last figure it held, else the default.
TEST_F(DownloadFixture, ABoxHoldingNoFigureGivesItsLastFigure)
{
    using Kind = EditorRows::Kind;
    settings.voltDefault = "240";
    settings.pfDefault = "0.9";
    struct Case {
        const char* shown;  // what the live table left in the box
        const char* typed;  // what the user then typed (the box's text as the file is written)
        bool stillInBox;    // the user is still typing in it
        const char* volt;   // what the file gets
        const char* pf;
    };
    const Case cases[] = {
        {"110", "115", true, "115", "115"},     // a figure as typed, also while typing
        {"0.8", "1.0.", false, "0.8", "0.8"},   // left holding no number
        {"0.8", "1.0.", true, "0.8", "0.8"},
        {"0.8", "0.", true, "0.8", "0.8"},      // on the way to "0.5"
        {"0.8", "", true, "0.8", "0.8"},
        {"0.8", "0", false, "240", "0.9"},      // left reading as 0: the live table's default
        {"", "1.0.", false, "240", "0.9"},      // never a figure: the default
        {"0.8", "0.5", false, "0.5", "0.5"},
    };
    const QLocale locale = QLocale::c();
    for (const Case& c : cases) {
        for (Kind kind : {Kind::Volt, Kind::PF}) {
            EditorRows typedRows;
            EditorBox& box = kind == Kind::Volt ? typedRows.Volt[1] : typedRows.PF[1];
            box.text = c.shown;
            typedRows.noteFigures(1, locale); // as the live table does at every render
            typedRows.focusMoved(kind, 1);
            typedRows.userEdited(kind, 1, c.typed, locale);
            if (!c.stillInBox)
                typedRows.focusMoved(Kind::None, -1);
            const DownloadFileWriter::PortTexts texts = DownloadCompletion::rowsOf(typedRows, settings, 30)[1];
            EXPECT_EQ((kind == Kind::Volt ? texts.volt : texts.pf).toStdString(), kind == Kind::Volt ? c.volt : c.pf)
                << c.shown << " then " << c.typed << (c.stillInBox ? ", still typing" : ", left");
        }
    }

    // Written: the file never holds the half-typed text.
    rows.PF[1].text = "0.8";
    LivePortTable::fillDefaults(rows, 1, "230", "1", locale);
    rows.focusMoved(Kind::PF, 1);
    rows.userEdited(Kind::PF, 1, "1.0.", locale);
    link.DownloadPath = dir.filePath("d.CSV");
    ASSERT_TRUE(DownloadCompletion::finish(link, rows, settings)->ok);
    QFile file(dir.filePath("d.CSV"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    EXPECT_EQ(lines[2], "Port02,,0,230,0.8,0,00000\r");
}

TEST_F(DownloadFixture, NothingPendingWritesNothing)
{
    EXPECT_FALSE(DownloadCompletion::finish(link, rows, settings).has_value());
}

TEST_F(DownloadFixture, UnsavableFileEndsTheDownload)
{
    link.DownloadPath = dir.filePath("no/such/folder/d.CSV");
    const auto result = DownloadCompletion::finish(link, rows, settings);
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->ok);
    EXPECT_TRUE(result->message.startsWith("Download could not be saved: "));
    EXPECT_TRUE(link.DownloadPath.isEmpty());
}

// A new download under an old name takes the logger's names, volts and power factors: the
// edits kept beside the old file go once the new file is written, and only then.
TEST_F(DownloadFixture, ANewFileDropsTheOldFilesSideFile)
{
    write("first.CSV", "old download");
    write("first.txt", "Device\tBand\r\n7\t0\tBand 07\t\t115\t0.5\t0\t1\r\n");
    write("first.TXT", "not read as first.CSV's side file");
    link.DownloadPath = dir.filePath("first.CSV");
    const auto result = DownloadCompletion::finish(link, rows, settings);
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->ok) << result->message.toStdString();
    EXPECT_EQ(result->message, "Data download complete into " + dir.filePath("first.CSV"));
    EXPECT_TRUE(read("first.CSV").startsWith("Device,"));
    EXPECT_FALSE(QFile::exists(dir.filePath("first.txt")));
    EXPECT_EQ(read("first.TXT"), "not read as first.CSV's side file");

    // A write that fails keeps the old file and its side file.
    write("second.txt", "second's edits");
    ASSERT_TRUE(QDir(dir.path()).mkdir("second.CSV"));
    link.DownloadPath = dir.filePath("second.CSV");
    EXPECT_FALSE(DownloadCompletion::finish(link, rows, settings)->ok);
    EXPECT_EQ(read("second.txt"), "second's edits");
}

TEST_F(DownloadFixture, ASideFileThatStaysIsNoSuccess)
{
    write("first.txt", "Device\tBand\r\n");
    const BusyFile busy(dir.filePath("first.txt"));
    if (!busy.mounted)
        GTEST_SKIP() << "a file that cannot be deleted needs root";
    link.DownloadPath = dir.filePath("first.CSV");
    const auto result = DownloadCompletion::finish(link, rows, settings);
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->ok);
    EXPECT_EQ(result->message, "Data download complete into " + dir.filePath("first.CSV") +
                                   ", but the old side file could not be deleted: " + dir.filePath("first.txt") +
                                   " (Device or resource busy)");
}

// An unplug ends the download at once, saying how far it came, not at the next send.
TEST_F(DownloadFixture, UnpluggedLoggerAbandonsTheDownload)
{
    QStringList failures;
    link.downloadFailed = [&](const QString& m) { failures << m; };
    link.OnPlugged(1);
    link.queue().clear();
    link.startDownload(dir.filePath("u.CSV"), true);
    link.AskNextQuestion();
    answer(FakeHid::report(0)); // the information before the blocks
    answer(FakeHid::report(1));
    answer(FakeHid::report(2));
    link.OnUnplugged(1);
    EXPECT_EQ(failures,
              QStringList{"Download failed: the USB logger was unplugged during the download (2 of 1016 blocks)"});
    EXPECT_TRUE(link.queue().isEmpty());
    EXPECT_FALSE(link.downloadPending());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath("u.CSV")));
}

// A download started before the poll of a logger just plugged in is answered: its opening and
// closing answers are its own information questions, not the poll's.
TEST_F(DownloadFixture, ADownloadBehindThePollComparesItsOwnAnswers)
{
    for (const bool restarts : {false, true}) {
        SCOPED_TRACE(restarts ? "restarts" : "stays");
        CaseLink fresh(clock, hid, rows, settings);
        fresh.link.state().InfoBytes[8] = 0x02; // what an earlier poll left: blocks 8 and 9
        const QString path = dir.filePath(restarts ? "restarts.CSV" : "stays.CSV");
        ASSERT_EQ(fresh.link.startDownload(path, false), 2);
        ASSERT_EQ(fresh.link.queue().size(), 13 + 4);
        fresh.link.AskNextQuestion();
        for (int i = 0; i < 13; ++i)
            fresh.answer(FakeHid::report(0)); // the poll: a logger whose words are all 0 so far
        HidBuffer info = FakeHid::report(0);
        info[1 + 3] = 5; // reboot counter 5
        info[1 + 8] = 0x02;
        fresh.answer(info);
        fresh.answer(FakeHid::report(1));
        fresh.answer(FakeHid::report(2));
        EXPECT_TRUE(fresh.messages.isEmpty());
        if (restarts)
            info[1 + 3] = 6;
        fresh.answer(info);
        EXPECT_EQ(QFile::exists(path), !restarts);
        EXPECT_EQ(fresh.failures.isEmpty(), !restarts);
        EXPECT_EQ(fresh.messages.isEmpty(), restarts);
    }
}

// The information words asked before and after the blocks tell whether the logger restarted,
// was reset or was replaced in between; a logger that only went on logging is the same
// recording.
TEST_F(DownloadFixture, ALoggerThatRestartedDuringTheDownloadGivesNoFile)
{
    struct Word {
        int offset;
        int before, after;
    };
    struct Case {
        const char* name;
        std::vector<Word> words;
        bool written;
    };
    const Case cases[] = {
        {"nothing changed", {}, true},
        {"memory position grew", {{8, 0x0240, 0x0300}}, true},
        {"memory filled up (position 0)", {{8, 0xFF00, 0}}, true},
        {"memory position went back", {{8, 0x0300, 0x0240}}, false},
        {"reboot counter changed", {{2, 7, 8}}, false},
        {"reset counter changed", {{12, 1, 2}}, false},
        {"another logger", {{0, 4711, 4712}}, false},
        {"restarted with an empty memory", {{2, 7, 8}, {8, 0x0300, 0x0200}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CaseLink fresh(clock, hid, rows, settings);
        fresh.link.queue().clear();
        HidBuffer before = FakeHid::report(0);
        HidBuffer after = FakeHid::report(0);
        before[1 + 8] = after[1 + 8] = 0x02; // memory position 512 + 64
        before[1 + 9] = after[1 + 9] = 0x40;
        for (const Word& w : c.words) {
            before[size_t(1 + w.offset)] = uint8_t(w.before >> 8);
            before[size_t(2 + w.offset)] = uint8_t(w.before);
            after[size_t(1 + w.offset)] = uint8_t(w.after >> 8);
            after[size_t(2 + w.offset)] = uint8_t(w.after);
        }
        const QString path = dir.filePath(QStringLiteral("r%1.CSV").arg(&c - cases));
        fresh.link.state().InfoBytes[8] = 0x02; // the poll's memory position: blocks 8 and 9
        ASSERT_EQ(fresh.link.startDownload(path, false), 2);
        fresh.link.AskNextQuestion();
        fresh.answer(before);
        fresh.answer(FakeHid::report(1));
        fresh.answer(FakeHid::report(2));
        fresh.answer(after);
        EXPECT_TRUE(fresh.link.queue().isEmpty());
        EXPECT_FALSE(fresh.link.downloadPending());
        EXPECT_EQ(QFile::exists(path), c.written);
        if (c.written) {
            EXPECT_EQ(fresh.messages, QStringList{"Data download complete into " + path});
            EXPECT_TRUE(fresh.failures.isEmpty());
        } else {
            EXPECT_EQ(fresh.failures, QStringList{"Download failed: the logger restarted during the download"});
            EXPECT_TRUE(fresh.messages.isEmpty());
        }
    }
}

}
