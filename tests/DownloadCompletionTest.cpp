#include "views/DownloadCompletion.h"
#include "link/LoggerLink.h"
#include "support/LinkFakes.h"
#include "views/EditorRows.h"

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
    QStringList messages;

    DownloadFixture()
    {
        hid.devices[1] = LoggerProtocol::kUsbIds[0];
        link.queueDrained = [this] {
            if (auto result = DownloadCompletion::finish(link, rows))
                messages << result->message;
        };
        for (int i = 0; i < EditorRows::kRows; ++i) {
            rows.Volt[size_t(i)].text = "230";
            rows.PF[size_t(i)].text = "1";
        }
        rows.Inp[0].text = "Drill";
    }
    // The logger's answer to the head, a few milliseconds after each question written, as
    // often as the link asks it until the head is answered: an answer equal to the report
    // before may be a copy of it, and is taken only once the head has been asked again.
    void answer(const HidBuffer& report)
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
    size_t answered = 0; // questions written that the logger has answered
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

TEST_F(DownloadFixture, NothingPendingWritesNothing)
{
    EXPECT_FALSE(DownloadCompletion::finish(link, rows).has_value());
}

TEST_F(DownloadFixture, UnsavableFileEndsTheDownload)
{
    link.DownloadPath = dir.filePath("no/such/folder/d.CSV");
    const auto result = DownloadCompletion::finish(link, rows);
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->ok);
    EXPECT_TRUE(result->message.startsWith("Download could not be saved: "));
    EXPECT_TRUE(link.DownloadPath.isEmpty());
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
