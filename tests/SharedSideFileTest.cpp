#include "app/PictureWidget.h"
#include "common/QuitOnSignal.h"
#include "link/LoggerLink.h"
#include "views/DownloadCompletion.h"
#include "views/ViewSettings.h"
#include "support/DownloadFileMaker.h"
#include "support/StoredSettings.h"
#include "support/WindowFixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>
#include <functional>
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
    QByteArray sideLine(int port, const QString& side = {}) const
    {
        QFile in(side.isEmpty() ? sidePath() : side);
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
    boxes(first).Inp[6]->setFocus(); // the user has left the box
    QApplication::processEvents();
    first.window->ShowData();
    EXPECT_EQ(boxes(first).Inp[5]->text().toStdString(), "Boiler") << "the render shows the edit that waits";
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

// Closing the window stores the edits not stored yet. Where they cannot be stored (another
// writer keeps the side file, or it cannot be written) the user is asked: No keeps the window
// and the edits, which the next close stores once nothing is in the way; Yes closes and
// loses them.
TEST_F(SharedSideFileTest, ClosingStoresTheEditsOrAsksFirst)
{
    struct Case {
        const char* what;
        std::function<bool()> block; // false when it cannot
        std::function<void()> unblock;
        QString reason;              // in the question; empty: nothing asked
    };
    std::unique_ptr<QLockFile> other;
    const Case cases[] = {
        {"nothing in the way", [] { return true; }, [] {}, {}},
        {"another writer holds the side file",
         [&] {
             other = std::make_unique<QLockFile>(sidePath() + ".lock");
             return other->tryLock();
         },
         [&] { other.reset(); }, "another program holds Dwl0001.txt"},
        {"a folder in the side file's place", [&] { return QDir().mkdir(sidePath()); },
         [&] { QDir().rmdir(sidePath()); }, "Dwl0001.txt (it is a folder)"},
    };
    for (const Case& c : cases) {
        QFile::remove(sidePath());
        const QString question = "Quit: Edits of Dwl0001.CSV could not be saved: " + c.reason + ". Quit and lose them?";
        openOnTheFile(first);
        retype(boxes(first).Inp[5], "Boiler");
        ASSERT_TRUE(c.block()) << c.what;
        first.prompts.answerYes = false;
        EXPECT_EQ(first.window->close(), c.reason.isEmpty()) << c.what;
        c.unblock();
        if (!c.reason.isEmpty()) {
            EXPECT_EQ(first.prompts.questions.join('|').toStdString(), question.toStdString()) << c.what;
            EXPECT_TRUE(first.window->isVisible()) << c.what << ": No keeps the window";
            EXPECT_TRUE(first.window->close()) << c.what << ": nothing in the way any more";
        }
        EXPECT_EQ(sideLine(5), "0\tBoiler\t\t230\t1\t1") << c.what;
        EXPECT_EQ(first.prompts.questions.size(), c.reason.isEmpty() ? 0 : 1) << c.what;
        EXPECT_TRUE(first.prompts.messages.isEmpty()) << c.what << ": " << first.prompts.messages.join(", ").toStdString();
        first.window.reset();
        first.prompts.questions.clear();
        if (c.reason.isEmpty())
            continue;

        QFile::remove(sidePath());
        openOnTheFile(first);
        retype(boxes(first).Inp[6], "Pump");
        ASSERT_TRUE(c.block()) << c.what;
        first.prompts.answerYes = true;
        EXPECT_TRUE(first.window->close()) << c.what;
        EXPECT_EQ(first.prompts.questions.join('|').toStdString(), question.toStdString()) << c.what;
        first.window.reset(); // the window goes without storing what the user gave up
        c.unblock();
        EXPECT_EQ(sideLine(6), "<no file>") << c.what << ": Yes loses the edit";
        first.prompts.questions.clear();
    }
}

// SIGTERM ends the event loop, and the window goes without a close event (as the program's
// window does when its loop returns): the edits are stored where they can be, nothing is
// asked, and edits whose side file another writer keeps do not hold up the end.
TEST_F(SharedSideFileTest, ASignalStoresWhatCanBeStoredWithoutAsking)
{
    const QString download = location.filePath("Dwl0002.CSV");
    ASSERT_TRUE(DownloadFileMaker::write(download, DownloadFileMaker::namedPorts().memoryImageFile()));
    openOnTheFile(first);
    QLockFile other(sidePath() + ".lock");
    ASSERT_TRUE(other.tryLock());
    retype(boxes(first).Inp[5], "Boiler");
    first.window->cycle()->tick(); // waits for the other writer
    first.window->ShowData(); // lists Dwl0002.CSV
    const auto found = first.window->LogList->findItems("Dwl0002.CSV", Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    first.window->LogList->setCurrentItem(found[0]);
    first.window->ShowData();
    retype(boxes(first).Inp[7], "Fan");

    const QuitOnSignal quit;
    QTimer::singleShot(0, [] { std::raise(SIGTERM); });
    EXPECT_EQ(QApplication::exec(), QuitOnSignal::exitCodeFor(SIGTERM));
    first.window.reset();
    EXPECT_EQ(sideLine(7, location.filePath("Dwl0002.txt")), "0\tFan\t\t230\t1\t1");
    EXPECT_EQ(sideLine(5), "<no file>");
    EXPECT_EQ(first.prompts.questions, QStringList());
    EXPECT_EQ(first.prompts.messages, QStringList());
}

}
