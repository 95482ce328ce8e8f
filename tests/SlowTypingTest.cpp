#include "app/PictureWidget.h"
#include "link/LoggerLink.h"
#include "link/hid/SimulatedHidLibrary.h"
#include "support/DownloadFileMaker.h"
#include "support/LinkFakes.h"
#include "support/PumpUntil.h"
#include "support/WindowFixture.h"
#include "views/LoggerNames.h"

#include <QFile>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

// The user types into the window's boxes key by key while the main timer ticks and the views
// are drawn again between the keys, as they are five times a second: what is typed stays in
// the box until the user leaves it, and a download or the side file then gets it.
namespace {

class SlowTyping : public ::testing::Test {
protected:
    void SetUp() override
    {
        clearSettings();
        storeSetting(Setting::FileLocation, location.path());
        f.clock = &clock;
    }
    void TearDown() override { f.window.reset(); }

    bool openWithDemoLogger()
    {
        f.useHid<SimulatedHidLibrary>();
        f.open();
        return tickUntil([&] { return f.window->link().state().UsbLoggerPresent && f.window->link().queue().isEmpty(); });
    }
    // One tick of the main timer, with a render asked for (as the logger's answers and the
    // live view ask for one), and the events of the 200 ms up to the next: the simulated logger
    // answers within them, as a quick logger does, not a whole tick late each time.
    void tick()
    {
        f.window->requestRender();
        f.window->cycle()->tick();
        for (int i = 0; i < 20; ++i) {
            clock.advanceMs(10);
            QApplication::processEvents();
        }
    }
    bool tickUntil(const std::function<bool()>& done)
    {
        return pumpUntil([&] {
            if (done())
                return true;
            tick();
            return false;
        }, QDeadlineTimer(20000));
    }
    // Clicked and everything selected.
    void enter(QLineEdit* box)
    {
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        tick();
    }
    // A key at a time, with ticks between the keys.
    void typeKeys(QLineEdit* box, const QString& text)
    {
        for (const QChar c : text) {
            QTest::keyClicks(box, QString(c));
            tick();
            tick();
        }
    }
    void leave(QLineEdit* box)
    {
        QTest::keyClick(box, Qt::Key_Tab);
        tick();
        tick();
    }
    void typeSlowly(QLineEdit* box, const QString& text)
    {
        enter(box);
        typeKeys(box, text);
        leave(box);
    }
    QStringList portFields(const QString& path, int port) const
    {
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            return {};
        const QByteArray start = "Port" + QByteArray::number(port).rightJustified(2, '0') + ',';
        for (const QByteArray& line : in.readAll().split('\n'))
            if (line.startsWith(start))
                return QString::fromLatin1(line.trimmed()).split(',');
        return {};
    }
    QStringList sideFileFields(const QString& path, int port) const
    {
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            return {};
        for (const QByteArray& line : in.readAll().split('\n'))
            if (line.startsWith(QByteArray::number(port) + '\t'))
                return QString::fromLatin1(line.trimmed()).split('\t');
        return {};
    }
    bool download(const QString& name)
    {
        f.prompts.messages.clear();
        f.prompts.fileName = location.filePath(name);
        f.window->downloadClicked();
        return tickUntil([&] { return !f.prompts.messages.isEmpty(); }) &&
               f.prompts.messages[0] == "Data download complete into " + f.prompts.fileName;
    }

    QTemporaryDir location;
    ManualClock clock{QDateTime::currentDateTime()};
    WindowFixture f;
};

}

// "0" on the way to "0.5" is no empty box to fill with the default, nor "0." on the way to
// "0.8" volts.
TEST_F(SlowTyping, APowerFactorAndAVoltageStayAsTypedAndGoIntoTheDownload)
{
    ASSERT_TRUE(openWithDemoLogger());
    PictureWidget& pic = *f.window->GPic;
    ASSERT_EQ(pic.PF[1]->text(), "1.0");
    ASSERT_EQ(pic.Volt[1]->text(), "230");

    typeSlowly(pic.PF[1], "0.5");
    EXPECT_EQ(pic.PF[1]->text(), "0.5");
    typeSlowly(pic.Volt[1], "0.8");
    EXPECT_EQ(pic.Volt[1]->text(), "0.8");
    EXPECT_EQ(pic.PF[1]->text(), "0.5");

    ASSERT_TRUE(download("Dwl0001.CSV")) << f.prompts.messages.join(", ").toStdString();
    const QStringList fields = portFields(location.filePath("Dwl0001.CSV"), 2);
    ASSERT_EQ(fields.size(), 7) << fields.join(',').toStdString();
    EXPECT_EQ(fields[3], "0.8");
    EXPECT_EQ(fields[4], "0.5");
}

// A box left reading as 0 still gets the default once the user has left it.
TEST_F(SlowTyping, ABoxLeftReadingAsZeroGetsTheDefault)
{
    ASSERT_TRUE(openWithDemoLogger());
    PictureWidget& pic = *f.window->GPic;
    typeSlowly(pic.PF[1], "0.");
    EXPECT_EQ(pic.PF[1]->text(), "1.0");
}

// The device name typed past the name the logger holds ("Shop 42" on the way to "Shop 42 B")
// is not put back to the logger's name half way, and reaches the logger.
TEST_F(SlowTyping, ADeviceNameTypedPastTheLoggersOwnReachesTheLogger)
{
    ASSERT_TRUE(openWithDemoLogger());
    PictureWidget& pic = *f.window->GPic;
    const QString held = LoggerNames::deviceName(f.window->link().state()).trimmed();
    ASSERT_LE(held.size(), 8) << held.toStdString();
    const QString typed = held + " B";

    enter(pic.DevName);
    typeKeys(pic.DevName, held);
    // The user pauses while the logger is polled: its answers draw the live view again.
    LoggerLink& link = f.window->link();
    const float polled = link.LastPollTime;
    ASSERT_TRUE(tickUntil([&] { return link.LastPollTime != polled && link.queue().isEmpty(); }));
    tick();
    typeKeys(pic.DevName, " B");
    EXPECT_EQ(pic.DevName->text(), typed);
    leave(pic.DevName);
    EXPECT_EQ(pic.DevName->text(), typed);
    ASSERT_TRUE(tickUntil([&] { return LoggerNames::deviceName(f.window->link().state()).trimmed() == typed; }));
    EXPECT_EQ(pic.DevName->text(), typed);
}

// A file view's box is drawn again from the side file after each tick stores it: "0" stored
// as 0.00 must not come back into the box while the user is typing "0.5".
TEST_F(SlowTyping, APowerFactorTypedIntoAFileViewGoesIntoTheSideFile)
{
    DownloadFileMaker m;
    m.setLoggedHours(30);
    m.setRecord(0, 5, 4, 1000);
    ASSERT_TRUE(DownloadFileMaker::write(location.filePath("Dwl0001.CSV"), m.memoryImageFile()));
    f.open();
    tick();
    tick();
    const QList<QListWidgetItem*> found = f.window->LogList->findItems("Dwl0001.CSV", Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    f.window->LogList->setCurrentItem(found[0]);
    tick();
    QLineEdit* pf = f.window->GPic->PF[5];
    ASSERT_EQ(pf->text(), "1.00");

    typeSlowly(pf, "0.5");
    EXPECT_EQ(pf->text(), "0.50");
    const QStringList fields = sideFileFields(location.filePath("Dwl0001.txt"), 5);
    ASSERT_EQ(fields.size(), 8) << fields.join('|').toStdString();
    EXPECT_EQ(fields[5], "0.5");
}
