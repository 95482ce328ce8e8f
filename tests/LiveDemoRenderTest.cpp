/*
 * Runs renderLiveDemo with the argument list of a command line and checks its exit code together
 * with the picture it leaves. Code 0 comes with an image of the requested size that shows current
 * bars, 2 with arguments it refuses, and 1 with a picture it cannot write. The tests share
 * nothing: each works in its own temporary folder.
 */
#include "cli/LiveDemoRender.h"
#include "views/PortColours.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(LiveDemoRender, PicturesTheSimulatedLoggerAfterOnePoll)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("live.png");
    ASSERT_EQ(renderLiveDemo({"--live-demo", "--out", out, "--width", "1300", "--height", "950"}), 0);
    const QImage image(out);
    ASSERT_EQ(image.size(), QSize(1300, 950));

    // The simulated logger has sensors with current on some ports: their bars show in the
    // colours of those ports (nothing else is drawn in them).
    QSet<QRgb> barColours;
    for (int i = 1; i <= 10; ++i)
        barColours.insert(PortColours::standard().PortColour[size_t(i)].rgb());
    // Black cannot be told from text or lines drawn in black, so it is not counted as a bar
    // colour.
    barColours.remove(qRgb(0, 0, 0));
    int barPixels = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            barPixels += barColours.contains(image.pixel(x, y)) ? 1 : 0;
    EXPECT_GT(barPixels, 100);
}

TEST(LiveDemoRender, RejectsBadArguments)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("live.png");
    const QStringList cases[] = {
        {"--live-demo"},
        {"--live-demo", "--out", out, "--width", "wide"},
        {"--live-demo", "--out", out, "--height", "10"},
        {"--live-demo", "some.csv", "--out", out},
        {"--live-demo", "--out", out, "--bogus", "1"},
    };
    for (const QStringList& args : cases)
        EXPECT_EQ(renderLiveDemo(args), 2) << args.join(' ').toStdString();
    // The refused calls share one path, so this single check after the loop shows that none of
    // them wrote a picture.
    EXPECT_FALSE(QFile::exists(out));
}

TEST(LiveDemoRender, FailsWhenThePictureCannotBeWritten)
{
    QTemporaryDir dir;
    // The folders in this path do not exist, so the arguments are accepted and only the writing
    // fails.
    EXPECT_EQ(renderLiveDemo({"--live-demo", "--out", dir.filePath("missing/folder/live.png")}), 1);
}

}
