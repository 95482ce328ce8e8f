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
    // Each answer a few milliseconds after the one before, as a logger gives them.
    void answer(const HidBuffer& report)
    {
        clock.advanceMs(5);
        hid.reports.push_back(report);
        link.OnRead(1);
    }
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
    answer(FakeHid::report(0x01));
    answer(FakeHid::report(0x02));
    EXPECT_TRUE(messages.isEmpty());
    answer(FakeHid::report(0x03));
    EXPECT_EQ(messages, QStringList{"Data download complete into " + path});
    EXPECT_TRUE(link.DownloadPath.isEmpty());

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    EXPECT_EQ(lines[0], "Device,0,0,0,0,576,0,0,0\r");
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

TEST_F(DownloadFixture, UnpluggedLoggerAbandonsTheDownload)
{
    QStringList failures;
    link.downloadFailed = [&](const QString& m) { failures << m; };
    link.OnPlugged(1);
    link.queue().clear();
    link.startDownload(dir.filePath("u.CSV"), true);
    link.AskNextQuestion();
    answer(FakeHid::report(1));
    link.OnUnplugged(1);
    link.AskNextQuestion(); // the timer's re-send finds no logger
    EXPECT_EQ(failures, QStringList{"Download failed: the logger did not answer"});
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath("u.CSV")));
}

}
