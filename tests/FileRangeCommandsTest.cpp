/*
 * Runs orva's copy, render and print commands on small download files with --from and --to, and
 * checks the exit code, the output, the error text and the picture. The fixture writes a fresh
 * file into its own temporary folder for each test; ranged() builds the arguments, which a test
 * extends with options and hands to runOrva(). A date given to --to counts in full, so the range
 * ends at the following midnight, and an hour given to it counts to its end. A range that holds
 * nothing of the file gives code 2 and no output.
 */
#include "support/DownloadFileMaker.h"
#include "support/OrvaProcess.h"
#include "support/StoredSettings.h"

#include "views/PortColours.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Port 3's one hour of use is 2011-05-30 22:00, the file's first; its last is 2011-06-01 00:00.
class FileRangeCommands : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path;

    void SetUp() override
    {
        clearSettings();
        DownloadFileMaker m;
        m.setLoggedHours(30);
        // With 30 logged hours and a download at 00:20 on 1 June, slot 30 is 2011-06-01 00:00 and
        // slot 4 is 26 hours earlier, 2011-05-30 22:00. The two readings differ by 123, which
        // makes the one hour of use; slots 1 to 3 have no record, so the file starts at slot 4.
        m.setRecord(0, 3, 4, 1000);
        m.setRecord(1, 3, 5, 1123);
        path = dir.filePath(QStringLiteral("Dwl0001.CSV"));
        // A failed assertion here makes gtest skip the test body, so no test goes on without its
        // file.
        ASSERT_TRUE(DownloadFileMaker::write(path, m.memoryImageFile(), QDateTime(QDate(2011, 6, 1), QTime(0, 20))));
    }
    // Needs the path that SetUp() sets. Callers append further options with +.
    QStringList ranged(const QString& command, const char* from, const char* to) const
    {
        return {command, path, QStringLiteral("--from"), QString::fromLatin1(from), QStringLiteral("--to"), QString::fromLatin1(to)};
    }
    // How many pixels wide port 3's colour runs along the picture's rows, at most.
    static int widestPort3Run(const QImage& image)
    {
        // A picture that fails to load has no rows and gives 0, so the exit code must be asserted
        // before a 0 means anything.
        const QRgb colour = PortColours::standard().PortColour[3].rgb();
        int widest = 0;
        for (int y = 0; y < image.height(); ++y) {
            int run = 0;
            for (int x = 0; x < image.width(); ++x) {
                // The mask drops the alpha byte, so red, green and blue alone are compared. Any
                // other colour sets the run back to 0.
                run = (image.pixel(x, y) & 0xffffff) == (colour & 0xffffff) ? run + 1 : 0;
                widest = std::max(widest, run);
            }
        }
        return widest;
    }
};

TEST_F(FileRangeCommands, CopyGivesTheRangesHoursAndDays)
{
    const OrvaRun r = runOrva(ranged(QStringLiteral("copy"), "2011-05-31", "2011-05-31") + QStringList{QStringLiteral("--unit"), QStringLiteral("0")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    QList<QByteArray> rows = r.out.split('\n');
    // The text ends in a newline, so split() leaves an empty piece at the end.
    rows.removeLast();
    // Seven heading rows, 24 hours, a blank row and one day row: the hours are rows 7 to 30 and
    // the day is row 32.
    ASSERT_EQ(rows.size(), 7 + 24 + 1 + 1);
    EXPECT_TRUE(rows[6].startsWith("Total\t0\t0\t0\t")); // port 3's hour lies before the range
    EXPECT_TRUE(rows[7].startsWith("2011-05-31 00:00\t"));
    EXPECT_TRUE(rows[30].startsWith("2011-05-31 23:00\t"));
    EXPECT_TRUE(rows[32].startsWith("2011-05-31\t"));
}

TEST_F(FileRangeCommands, RenderDrawsTheRangeAcrossTheWidth)
{
    const QString png = dir.filePath(QStringLiteral("x.png"));
    const QStringList size = {QStringLiteral("--view"), QStringLiteral("detail"), QStringLiteral("--width"),
                              QStringLiteral("1000"), QStringLiteral("--out"), png};
    // Port 3's one hour alone fills the plot; in a day that does not hold it, it has no bar.
    ASSERT_EQ(runOrva(ranged(QStringLiteral("render"), "2011-05-30T22", "2011-05-30T22") + size).code, 0);
    EXPECT_GT(widestPort3Run(QImage(png)), 600);
    ASSERT_EQ(runOrva(ranged(QStringLiteral("render"), "2011-05-31", "2011-05-31") + size).code, 0);
    EXPECT_EQ(widestPort3Run(QImage(png)), 0);
}

TEST_F(FileRangeCommands, ARangeOutsideTheFileGivesTwoWithItsHours)
{
    // The second time is the start of the file's last hour, whereas the ranges in the messages
    // below end at the first instant outside them: --to 2011-06-05 reads 2011-06-06 00:00.
    const QString hours = QStringLiteral("; its hours run from 2011-05-30 22:00 to 2011-06-01 00:00");
    const QString pdf = dir.filePath(QStringLiteral("x.pdf"));
    const QString png = dir.filePath(QStringLiteral("x.png"));
    // The render range stops at 22:00, where the file's first hour begins, and the print range
    // starts at 01:00, where its last hour ends, so being one hour off at either end would find
    // data. The last two cases fail on the arguments themselves, and their messages name no hours.
    const struct {
        QStringList args;
        QString said;
    } cases[] = {
        {ranged(QStringLiteral("copy"), "2011-06-02", "2011-06-05"),
         QStringLiteral("orva copy: %1 holds no hour from 2011-06-02 00:00 to 2011-06-06 00:00").arg(path) + hours},
        {ranged(QStringLiteral("render"), "2011-05-01", "2011-05-30T21") + QStringList{QStringLiteral("--out"), png},
         QStringLiteral("orva render: %1 holds no hour from 2011-05-01 00:00 to 2011-05-30 22:00").arg(path) + hours},
        {ranged(QStringLiteral("print"), "2011-06-01T01", "2011-06-01T01") + QStringList{QStringLiteral("--pdf"), pdf},
         QStringLiteral("orva print: %1 holds no hour from 2011-06-01 01:00 to 2011-06-01 02:00").arg(path) + hours},
        {{QStringLiteral("copy"), path, QStringLiteral("--from"), QStringLiteral("2011-05-31")},
         QStringLiteral("orva copy: --from DATE and --to DATE go together")},
        {ranged(QStringLiteral("copy"), "2011-05-31", "2011-05-30"),
         QStringLiteral("orva copy: --to 2011-05-30 lies before --from 2011-05-31")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const OrvaRun r = runOrva(c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.err.contains(c.said.toUtf8())) << r.err.toStdString();
        EXPECT_EQ(r.out, QByteArray());
    }
    // A refused range must leave no output file behind, not even an empty one.
    EXPECT_FALSE(QFile::exists(png));
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(FileRangeCommands, APerSampleFileOutsideTheRangeNamesItsFirstAndLastSample)
{
    const QString samples = dir.filePath(QStringLiteral("Samples.CSV"));
    // Samples carry their own times, so the message gives 23:30 rather than a whole hour, with the
    // seconds dropped.
    ASSERT_TRUE(DownloadFileMaker::write(samples, PerSampleLine::file({QStringLiteral("2011-05-01 23:30:00"),
                                                                        QStringLiteral("2011-05-02 06:00:00")})));
    const OrvaRun r = runOrva({QStringLiteral("copy"), samples, QStringLiteral("--from"), QStringLiteral("2011-05-03"),
                               QStringLiteral("--to"), QStringLiteral("2011-05-04")});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains("; its hours run from 2011-05-01 23:30 to 2011-05-02 06:00")) << r.err.toStdString();
}

}
