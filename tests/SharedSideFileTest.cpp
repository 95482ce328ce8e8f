#include "app/PictureWidget.h"
#include "link/LoggerLink.h"
#include "views/DownloadCompletion.h"
#include "views/ViewSettings.h"
#include "support/DownloadFileMaker.h"
#include "support/StoredSettings.h"
#include "support/WindowFixture.h"

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QLockFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Windows on one download file in one file location, as two runs of the program would be.
class SharedSideFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clearSettings();
        storeSetting(Setting::FileLocation, location.path());
        ASSERT_TRUE(
            DownloadFileMaker::write(location.filePath("Dwl0001.CSV"), DownloadFileMaker::namedPorts().memoryImageFile()));
    }
    void TearDown() override
    {
        second.window.reset();
        first.window.reset();
    }
    // Opens a window showing the download file.
    static void openOnTheFile(WindowFixture& w)
    {
        w.open();
        w.window->ShowData(); // lists the file location
        w.window->ShowData();
        const auto found = w.window->LogList->findItems("Dwl0001.CSV", Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        w.window->LogList->setCurrentItem(found[0]);
        w.window->ShowData();
    }
    // The user turns to w: its boxes take the keys.
    static void turnTo(WindowFixture& w)
    {
        w.window->activateWindow();
        QApplication::processEvents();
    }
    static PictureWidget& boxes(WindowFixture& w) { return *w.window->GPic; }
    QString sidePath() const { return location.filePath("Dwl0001.txt"); }
    // Port p's line of the side file without the port and the total (the view's figure):
    // serial number, name, notes, voltage, power factor and use.
    QByteArray sideLine(int port) const
    {
        QFile in(sidePath());
        if (!in.open(QIODevice::ReadOnly))
            return "<no file>";
        for (const QByteArray& line : in.readAll().split('\n')) {
            QList<QByteArray> fields = line.trimmed().split('\t');
            if (fields.size() != 8 || fields[0] != QByteArray::number(port))
                continue;
            fields.removeAt(6);
            fields.removeAt(0);
            return fields.join('\t');
        }
        return "<no line>";
    }

    QTemporaryDir location;
    WindowFixture first;
    WindowFixture second;
};

// Each window writes only what its user changed, over what the file holds: the name one
// window gave port 1 stays when the other changes port 1's voltage and names port 3, and each
// then shows both.
TEST_F(SharedSideFileTest, TwoWindowsKeepEachOthersEdits)
{
    openOnTheFile(first);
    openOnTheFile(second);

    turnTo(first);
    retype(boxes(first).Inp[1], "AAA");
    first.window->cycle()->tick();
    ASSERT_EQ(sideLine(1), "0\tAAA\t\t230\t1\t1");

    turnTo(second); // it still shows port 1 as P1
    retype(boxes(second).Volt[1], "115");
    second.window->cycle()->tick();
    EXPECT_EQ(sideLine(1), "0\tAAA\t\t115\t1\t1");
    retype(boxes(second).Inp[3], "BBB");
    second.window->cycle()->tick();
    EXPECT_EQ(sideLine(1), "0\tAAA\t\t115\t1\t1");
    EXPECT_EQ(sideLine(3), "0\tBBB\t\t230\t1\t1");
    EXPECT_EQ(boxes(second).Inp[1]->text(), "AAA") << "the window shows the file as written";

    first.window->ShowData();
    EXPECT_EQ(boxes(first).Inp[1]->text(), "AAA");
    EXPECT_EQ(boxes(first).Volt[1]->text(), "115");
    EXPECT_EQ(boxes(first).Inp[3]->text(), "BBB");
    EXPECT_EQ(first.prompts.messages, QStringList());
    EXPECT_EQ(second.prompts.messages, QStringList());
}

// While another writer holds the side file the edits wait, through renders too, and are
// written at the first tick after it lets go.
TEST_F(SharedSideFileTest, EditsWaitWhileAnotherWriterHoldsTheFile)
{
    openOnTheFile(first);
    QLockFile other(sidePath() + ".lock");
    ASSERT_TRUE(other.tryLock());
    retype(boxes(first).Inp[5], "Boiler");
    first.window->cycle()->tick();
    first.window->ShowData();
    first.window->cycle()->tick();
    EXPECT_EQ(sideLine(5), "<no file>");

    other.unlock();
    first.window->cycle()->tick();
    EXPECT_EQ(sideLine(5), "0\tBoiler\t\t230\t1\t1");
    EXPECT_EQ(boxes(first).Inp[5]->text(), "Boiler");
    EXPECT_EQ(first.prompts.messages, QStringList());
    EXPECT_FALSE(QFile::exists(sidePath() + ".lock"));
}

// A download that replaces the shown file before the tick: the edits made on the old file are
// not written over the new one, whose values are the logger's, and the view shows the new file.
TEST_F(SharedSideFileTest, EditsOfAFileADownloadReplacedAreDropped)
{
    openOnTheFile(first);
    retype(boxes(first).Inp[5], "Boiler");
    LoggerLink& link = first.window->link();
    link.DownloadPath = location.filePath("Dwl0001.CSV");
    const auto done = DownloadCompletion::finish(link, first.window->editors, ViewSettings{});
    ASSERT_TRUE(done && done->ok) << (done ? done->message.toStdString() : "nothing written");

    first.window->cycle()->tick();
    EXPECT_FALSE(QFile::exists(sidePath()));
    EXPECT_NE(boxes(first).Inp[5]->text(), "Boiler") << "the new file is shown";
}

}
