#include "app/MainCycle.h"
#include "link/LoggerLink.h"
#include "support/LinkFakes.h"
#include "views/EditorRows.h"
#include "views/NavigationList.h"
#include "views/PortPass.h"

#include <QDir>
#include <functional>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr HidHandle kLogger = 3;

struct FakeHost : MainCycleHost {
    int selected = 0;
    bool usb = true;
    bool rs232 = true;
    EditorRows rows;
    std::array<PortRecord, 31> records{};
    int annotationWrites = 0;
    AnnotationFile::EditsOutcome annotationOutcome = AnnotationFile::EditsOutcome::Written;
    AnnotationEdits lastEdits;
    // What another window wrote into the file before this write.
    std::function<void(AnnotationFile::EditsWritten&)> othersEdits = [](AnnotationFile::EditsWritten&) {};
    std::array<QColor, 31> backgrounds{};
    bool shown = false;
    int scale = 0;
    int filled = 0;
    int renders = 0;

    int selectedIndex() const override { return selected; }
    bool usbEnabled() const override { return usb; }
    bool rs232Enabled() const override { return rs232; }
    EditorRows& editorRows() override { return rows; }
    std::array<PortRecord, 31>& ports() override { return records; }
    // The boxes show the selected entry.
    std::optional<AnnotationEdits::Target> shownFile() const override
    {
        if (!NavigationList::isFile(selected))
            return std::nullopt;
        return AnnotationEdits::Target{"/data/Dwl0001.txt", "/data/Dwl0001.CSV", {}};
    }
    // The file as written holds what the window showed with the edits over it.
    int lastWaitMs = -1;
    AnnotationFile::EditsWritten writeEdits(const AnnotationEdits& edits, int waitMs) override
    {
        ++annotationWrites;
        lastWaitMs = waitMs;
        lastEdits = edits;
        AnnotationFile::EditsWritten written;
        written.outcome = annotationOutcome;
        written.ports = edits.shown;
        written.deviceName = edits.shownDevice;
        othersEdits(written);
        edits.applyTo(written.ports, written.deviceName);
        return written;
    }
    int editorShows = 0;
    void showEditors() override { ++editorShows; }
    void setNameBoxBackground(int row, const QColor& colour) override { backgrounds[size_t(row)] = colour; }
    bool progressShown() const override { return shown; }
    void setProgress(bool s, int scaleWidth, int filledWidth) override
    {
        shown = s;
        scale = scaleWidth;
        filled = filledWidth;
    }
    void renderView() override { ++renders; }
    QStringList messages;
    void showMessage(const QString& text) override { messages << text; }
};

struct CycleFixture : ::testing::Test {
    QTemporaryDir folder;
    ManualClock clock{QDateTime(QDate(2018, 5, 31), QTime(12, 0, 1))};
    FakeHid hid;
    FakeSerial serial;
    LoggerLink link{clock, &hid, &serial};
    FakeHost host;
    MainCycle cycle{clock, link, host};

    CycleFixture()
    {
        cycle.LogFolder = folder.path();
        hid.devices[kLogger] = LoggerProtocol::kUsbIds[0];
    }

    void plugUsb()
    {
        link.ConnectHid();
        link.OnPlugged(kLogger);
        link.queue().clear();
        hid.written.clear();
    }
    QByteArray logText(const QString& name) const
    {
        QFile f(folder.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void tickAfterMs(int ms)
    {
        clock.advanceMs(ms);
        cycle.tick();
    }
    // The user renamed row's port in a file view.
    void rename(int row, const QString& name)
    {
        host.rows.Inp[size_t(row)].text = name;
        host.rows.Inp[size_t(row)].Tag = "X";
    }
};

TEST_F(CycleFixture, ConnectsUsbOnceWhenEnabled)
{
    host.usb = false;
    cycle.tick();
    EXPECT_EQ(hid.connects, 0);
    host.usb = true;
    tickAfterMs(200);
    tickAfterMs(200);
    EXPECT_EQ(hid.connects, 1);
    EXPECT_TRUE(cycle.HidConnected);
}

TEST_F(CycleFixture, SendsAQueuedHeadAndResendsOnlyWhenOverdue)
{
    plugUsb();
    link.AddStandardQuestions();
    tickAfterMs(200);
    EXPECT_EQ(hid.written.size(), 1u);
    for (int i = 0; i < 4; ++i)
        tickAfterMs(200); // 0.8 s after the send: not yet overdue
    EXPECT_EQ(hid.written.size(), 1u);
    tickAfterMs(200);
    tickAfterMs(200);
    EXPECT_EQ(hid.written.size(), 2u);
    EXPECT_EQ(hid.written[1][1], 250);
}

TEST_F(CycleFixture, PollsAUsbLoggerEveryFiveSecondsWhenIdle)
{
    plugUsb();
    link.LastPollTime = clock.timeOfDay();
    tickAfterMs(5000);
    EXPECT_TRUE(link.queue().isEmpty());
    tickAfterMs(200);
    EXPECT_EQ(link.queue().size(), 13);
    EXPECT_TRUE(serial.scans.empty());
}

TEST_F(CycleFixture, ScansSerialPortsWithoutUsbLogger)
{
    link.LastPollTime = clock.timeOfDay();
    host.rs232 = false;
    tickAfterMs(5200);
    EXPECT_TRUE(serial.scans.empty());
    host.rs232 = true;
    tickAfterMs(5200);
    EXPECT_EQ(serial.scans, std::vector<int>{0});
}

TEST_F(CycleFixture, MidnightFiresEveryPeriodOnce)
{
    plugUsb();
    clock.set(QDateTime(QDate(2018, 5, 31), QTime(23, 59, 59, 900)));
    const float late = clock.timeOfDay();
    link.LastPollTime = late;
    cycle.LastNameWriteTime = late;
    cycle.LastLogCheckTime = late;
    cycle.LastLogWriteTime = late;
    clock.set(QDateTime(QDate(2018, 6, 1), QTime(0, 0, 0, 100)));
    cycle.tick();
    EXPECT_EQ(link.queue().size(), 13);        // the poll
    EXPECT_FLOAT_EQ(cycle.LastNameWriteTime, clock.timeOfDay()); // the name check
    EXPECT_EQ(logText("Log20180601.txt").count("\r\n"), 1); // the log
    tickAfterMs(200);
    EXPECT_EQ(logText("Log20180601.txt").count("\r\n"), 1);
}

TEST_F(CycleFixture, ProgressIndicatorFollowsTheQueue)
{
    host.selected = 0;
    for (int b = 0; b < 30; ++b)
        link.queue().appendAddress(b);
    link.LastPollTime = clock.timeOfDay();
    link.state().SerialLoggerSeen = true; // questions go out without answers
    cycle.tick();
    EXPECT_TRUE(host.shown);
    EXPECT_EQ(host.scale, 30);
    EXPECT_EQ(host.filled, 0);
    for (int i = 0; i < 15; ++i)
        link.queue().removeHead();
    tickAfterMs(200);
    EXPECT_EQ(host.scale, 30);
    EXPECT_EQ(host.filled, 15);
    for (int b = 0; b < 25; ++b)
        link.queue().appendAddress(b);
    tickAfterMs(200);
    EXPECT_EQ(host.scale, 40);
    EXPECT_EQ(host.filled, 0);
    link.queue().clear();
    tickAfterMs(200);
    EXPECT_FALSE(host.shown);
}

TEST_F(CycleFixture, ProgressIndicatorIsNotShownAwayFromTheLiveView)
{
    host.selected = NavigationList::kFirstFile;
    link.state().SerialLoggerSeen = true;
    link.queue().appendAddress(8);
    cycle.tick();
    EXPECT_FALSE(host.shown);
    host.selected = 0;
    tickAfterMs(200);
    EXPECT_TRUE(host.shown);
    EXPECT_EQ(host.scale, 2);
    EXPECT_EQ(host.filled, 1);
}

TEST_F(CycleFixture, NameBoxBackgroundsShowMarks)
{
    host.rows.Inp[4].Tag = "X";
    cycle.tick();
    EXPECT_EQ(host.backgrounds[4], QColor(192, 192, 192));
    EXPECT_EQ(host.backgrounds[5], QColor(255, 255, 255));
}

TEST_F(CycleFixture, NameBlockOfAnEditedPort)
{
    plugUsb();
    rename(6, "Lathe");
    for (int i = 7; i <= 9; ++i)
        host.rows.Inp[size_t(i)].text = QString("P%1").arg(i + 1);
    cycle.RedrawPending = true;
    tickAfterMs(1100);
    ASSERT_EQ(hid.written.size(), 1u);
    const HidBuffer& p = hid.written[0];
    EXPECT_EQ(p[2], 2);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(&p[3]), 10), "Lathe     ");
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(&p[19]), 10), "P8        ");
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(&p[51]), 10), "P10       ");
    EXPECT_EQ(host.renders, 0); // the tick ended after the write
    EXPECT_EQ(host.rows.Inp[6].Tag, "X"); // the live render empties it
    tickAfterMs(200);
    EXPECT_EQ(hid.written.size(), 1u); // at most one block a second
    EXPECT_EQ(host.renders, 1);
    tickAfterMs(900);
    EXPECT_EQ(hid.written.size(), 2u);
}

TEST_F(CycleFixture, NameBlockOfTheDeviceName)
{
    plugUsb();
    host.rows.DevName.text = "Workshop";
    host.rows.DevName.Tag = "X";
    host.rows.Inp[0].text = "One";
    host.rows.Inp[1].text = "Two";
    host.rows.Inp[9].Tag = "X"; // block 2 waits for a later second
    tickAfterMs(1100);
    ASSERT_EQ(hid.written.size(), 1u);
    const HidBuffer& p = hid.written[0];
    EXPECT_EQ(p[2], 0);
    const char* slotTexts[] = {"Workshop  ", "Workshop  ", "One       ", "Two       "};
    for (int j = 0; j < 4; ++j)
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(&p[size_t(16 * j + 3)]), 10), slotTexts[j]) << j;
}

// The logger gets the name the user has typed, not every name on the way to it: a block
// with a box still being typed in waits until the user has left the box; other marked
// blocks go meanwhile.
TEST_F(CycleFixture, NameBlocksWaitWhileTheirNameIsBeingTyped)
{
    using Kind = EditorRows::Kind;
    plugUsb();
    host.rows.activeKind = Kind::Inp;
    host.rows.activeIndex = 6;
    host.rows.userEdited(Kind::Inp, 6, "Lat");
    host.rows.Inp[9].text = "Fan";
    host.rows.Inp[9].Tag = "X"; // block 2, with the box being typed in
    host.rows.Inp[20].text = "Saw";
    host.rows.Inp[20].Tag = "X"; // block 5
    auto blocksWritten = [&] {
        std::vector<int> blocks;
        for (const HidBuffer& r : hid.written)
            blocks.push_back(r[2]);
        return blocks;
    };
    // A second later, with no poll due (the logger's answers are not the point here).
    auto second = [&] {
        link.LastPollTime = clock.timeOfDay();
        tickAfterMs(1100);
    };
    second();
    second();
    EXPECT_EQ(blocksWritten(), std::vector<int>({5, 5}));

    host.rows.userEdited(Kind::Inp, 6, "Lathe");
    host.rows.focusMoved(Kind::Volt, 6); // Tab to the row's voltage box
    hid.written.clear();
    second();
    ASSERT_EQ(blocksWritten(), std::vector<int>({2}));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(&hid.written[0][3]), 10), "Lathe     ");

    // The device name likewise holds block 0.
    hid.written.clear();
    host.rows.focusMoved(Kind::DevName, -1);
    host.rows.userEdited(Kind::DevName, 0, "Wor");
    second();
    for (int b : blocksWritten())
        EXPECT_NE(b, 0);
    host.rows.focusMoved(Kind::None, -1);
    hid.written.clear();
    second();
    EXPECT_EQ(blocksWritten(), std::vector<int>({0}));
}

TEST_F(CycleFixture, NameBlocksWaitForAnEmptyQueue)
{
    plugUsb();
    rename(6, "Lathe");
    for (int b = 8; b < 20; ++b)
        link.queue().appendAddress(b); // a download under way
    for (int i = 0; i < 3; ++i)
        tickAfterMs(1100);
    for (const HidBuffer& report : hid.written)
        EXPECT_EQ(report[1] * 256 + report[2], 8) << "only the download's head goes out";
    link.queue().clear();
    hid.written.clear();
    tickAfterMs(1100);
    ASSERT_EQ(hid.written.size(), 1u);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(&hid.written[0][3]), 10), "Lathe     ");
}

// A logger that never reports the name written: after five writes the mark goes and the box
// shows the name the logger holds.
TEST_F(CycleFixture, NameWritesGiveUpAfterFiveWithoutTheName)
{
    plugUsb();
    const QByteArray held("Drill     ");
    std::copy(held.begin(), held.end(), link.state().MemoryImage.begin() + 34 + 16 * 6);
    rename(6, "Lathe");
    host.rows.DevName.text = "Shop";
    auto nameWrites = [&] {
        return std::count_if(hid.written.begin(), hid.written.end(),
                             [](const HidBuffer& r) { return r[1] == 0 && r[2] == 2; });
    };
    for (int i = 0; i < 30 && !host.rows.Inp[6].Tag.isEmpty(); ++i) {
        link.queue().clear(); // no logger answers here: the polls are dropped
        tickAfterMs(1100);
    }
    EXPECT_EQ(nameWrites(), MainCycle::kNameWriteTries);
    EXPECT_TRUE(host.rows.Inp[6].Tag.isEmpty());
    EXPECT_EQ(host.rows.Inp[6].text, held);
    EXPECT_EQ(host.rows.DevName.text, "Shop") << "only the given-up block's boxes change";
    link.queue().clear();
    tickAfterMs(1100);
    EXPECT_EQ(nameWrites(), MainCycle::kNameWriteTries) << "nothing is written once given up";
}

TEST_F(CycleFixture, LastRowIsNeverWrittenAsANameBlock)
{
    plugUsb();
    host.rows.Inp[30].Tag = "X";
    tickAfterMs(1100);
    EXPECT_TRUE(hid.written.empty());
}

TEST_F(CycleFixture, PendingFileEditsAreStored)
{
    host.selected = 3;
    host.records[2].Volt = 110;
    host.records[2].PF = 0.5f;
    rename(2, "Press");
    host.rows.Volt[2].text = "230.5";
    host.rows.PF[2].text = "0.85";
    host.rows.ChkUse[2].checked = true;
    rename(4, "Fan");
    host.rows.Volt[4].text = "";   // not a number: keeps 0
    host.rows.PF[4].text = "abc";
    host.records[4].Volt = 400;
    host.records[4].PF = 0.9f;
    cycle.RedrawPending = true;
    cycle.tick();
    EXPECT_EQ(host.records[2].Name, "Press");
    EXPECT_EQ(host.records[2].Volt, 230); // halves to even
    EXPECT_FLOAT_EQ(host.records[2].PF, 0.85f);
    EXPECT_EQ(host.records[2].InUse, 1);
    EXPECT_EQ(host.records[4].Name, "Fan");
    EXPECT_EQ(host.records[4].Volt, 400);
    EXPECT_FLOAT_EQ(host.records[4].PF, 0.9f);
    EXPECT_EQ(host.records[4].InUse, 0);
    EXPECT_FALSE(host.rows.anyMark());
    EXPECT_EQ(host.annotationWrites, 1);
    EXPECT_EQ(host.renders, 1); // the rest of the tick ran
    tickAfterMs(200);
    EXPECT_EQ(host.annotationWrites, 1);
}

// The file views show a power factor with two decimals; a row edited elsewhere keeps the
// port's own value while its box still shows that text, and takes what the user typed there.
TEST_F(CycleFixture, APowerFactorBoxLeftAsShownKeepsThePortsValue)
{
    struct Case {
        float pf;
        QString box;
        float stored;
    };
    const Case cases[] = {
        {0.855f, PortPass::pfBoxText(0.855f), 0.855f}, {1e-10f, PortPass::pfBoxText(1e-10f), 1e-10f},
        {3e5f, PortPass::pfBoxText(3e5f), 3e5f},       {0.855f, "0.8", 0.8f},
        {1e-10f, "1", 1.0f},
    };
    host.selected = 3;
    for (const Case& c : cases) {
        host.records[5].PF = c.pf;
        rename(5, "Renamed");
        host.rows.Volt[5].text = "230";
        host.rows.PF[5].text = c.box;
        tickAfterMs(200);
        EXPECT_EQ(host.records[5].Name, "Renamed");
        EXPECT_FLOAT_EQ(host.records[5].PF, c.stored) << c.box.toStdString();
    }
}

TEST_F(CycleFixture, DeviceNameMarkAloneWritesTheAnnotationFile)
{
    host.selected = NavigationList::kFirstFile;
    host.rows.DevName.Tag = "X";
    cycle.tick();
    EXPECT_EQ(host.annotationWrites, 1);
    EXPECT_TRUE(host.rows.DevName.Tag.isEmpty());
}

TEST_F(CycleFixture, EditsStayMarkedOutsideFileViews)
{
    host.selected = 1;
    host.rows.Inp[0].Tag = "X";
    cycle.tick();
    EXPECT_EQ(host.annotationWrites, 0);
    EXPECT_EQ(host.rows.Inp[0].Tag, "X");
}

TEST_F(CycleFixture, FailingAnnotationWriteEndsTheTick)
{
    host.selected = NavigationList::kFirstFile;
    host.annotationOutcome = AnnotationFile::EditsOutcome::Failed;
    rename(0, "Drill");
    cycle.RedrawPending = true;
    cycle.tick();
    EXPECT_EQ(host.renders, 0);
    tickAfterMs(200);
    EXPECT_EQ(host.renders, 1);
}

// Edits whose side file cannot be written are not dropped: told once, not tried again at
// every tick, and written with the next edits of their file; a tick waits only briefly.
TEST_F(CycleFixture, EditsThatFailedToBeWrittenGoWithTheNextEditsOfTheirFile)
{
    host.selected = NavigationList::kFirstFile;
    host.annotationOutcome = AnnotationFile::EditsOutcome::Failed;
    rename(1, "Drill");
    cycle.tick();
    EXPECT_EQ(host.annotationWrites, 1);
    EXPECT_EQ(host.lastWaitMs, AnnotationFile::kEditsWaitMs);
    tickAfterMs(200);
    EXPECT_EQ(host.annotationWrites, 1) << "not tried at every tick";

    host.annotationOutcome = AnnotationFile::EditsOutcome::Written;
    rename(3, "Saw");
    tickAfterMs(200);
    EXPECT_EQ(host.annotationWrites, 2);
    EXPECT_EQ(host.lastEdits.ports[1].name, "Drill");
    EXPECT_EQ(host.lastEdits.ports[3].name, "Saw");
    EXPECT_TRUE(cycle.pendingEdits().empty());
}

// Of a marked row only the fields the user changed are edits: the rest of the row is taken
// from the side file as it is when written, so another window's edits there stay.
TEST_F(CycleFixture, OnlyTheChangedFieldsOfAMarkedRowAreEdits)
{
    using Port = AnnotationEdits::Port;
    struct Case {
        const char* what;
        std::function<void(EditorRows&)> change;
        Port edits;
    };
    const Case cases[] = {
        {"name", [](EditorRows& r) { r.Inp[3].text = "Fan"; }, {"Fan", {}, {}, {}}},
        {"voltage", [](EditorRows& r) { r.Volt[3].text = "115"; }, {{}, 115, {}, {}}},
        {"voltage that rounds to the same", [](EditorRows& r) { r.Volt[3].text = "230.4"; }, {}},
        {"voltage that is no number", [](EditorRows& r) { r.Volt[3].text = ""; }, {}},
        {"power factor", [](EditorRows& r) { r.PF[3].text = "0.5"; }, {{}, {}, 0.5f, {}}},
        {"power factor box emptied", [](EditorRows& r) { r.PF[3].text = ""; }, {}},
        {"use", [](EditorRows& r) { r.ChkUse[3].checked = false; }, {{}, {}, {}, 0}},
    };
    host.selected = 3;
    for (const Case& c : cases) {
        host.records[3] = PortRecord{"Pump", 0, 230, 0.85f, QString(), 0, 1};
        host.rows.Inp[3].text = "Pump";
        host.rows.Volt[3].text = "230";
        host.rows.PF[3].text = PortPass::pfBoxText(0.85f);
        host.rows.ChkUse[3].checked = true;
        c.change(host.rows);
        host.rows.Inp[3].Tag = "X";
        host.lastEdits = {};
        tickAfterMs(200);
        EXPECT_EQ(host.lastEdits.ports[3], c.edits) << c.what;
        EXPECT_FALSE(host.lastEdits.deviceName.has_value()) << c.what;
    }
}

// After the write the boxes show the file as written, other windows' edits too, but the box
// the user is typing in keeps what is typed so far; the view's totals stay its own.
TEST_F(CycleFixture, TheBoxesShowTheFileAsWrittenButTheOneBeingTyped)
{
    host.selected = 3;
    host.records[4].Total = 77;
    host.othersEdits = [](AnnotationFile::EditsWritten& file) {
        file.ports[4].Name = "BBB";
        file.ports[4].Total = 5;
        file.ports[3].Name = "Other";
        file.ports[3].Volt = 400;
        file.deviceName = "Rig";
    };
    host.rows.Volt[3].text = "11"; // on the way to 110
    host.rows.Inp[3].Tag = "X";
    host.rows.activeKind = EditorRows::Kind::Volt;
    host.rows.activeIndex = 3;
    cycle.tick();
    EXPECT_EQ(host.editorShows, 1);
    EXPECT_EQ(host.rows.Inp[4].text, "BBB");
    EXPECT_EQ(host.rows.Inp[3].text, "Other");
    EXPECT_EQ(host.rows.Volt[3].text, "11");
    EXPECT_EQ(host.rows.DevName.text, "Rig");
    EXPECT_EQ(host.records[4].Name, "BBB");
    EXPECT_EQ(host.records[4].Total, 77);
    EXPECT_EQ(host.records[3].Volt, 11);
}

// Edits whose side file another writer holds stay, whatever is chosen meanwhile, and are
// written at a later tick; the tick goes on meanwhile.
TEST_F(CycleFixture, EditsWaitWhileTheSideFileIsHeld)
{
    host.selected = 3;
    host.annotationOutcome = AnnotationFile::EditsOutcome::Busy;
    rename(2, "Press");
    cycle.RedrawPending = true;
    cycle.tick();
    EXPECT_EQ(host.renders, 1);
    tickAfterMs(200);
    EXPECT_EQ(host.annotationWrites, 2);

    host.selected = 0;
    host.annotationOutcome = AnnotationFile::EditsOutcome::Written;
    tickAfterMs(200);
    EXPECT_EQ(host.annotationWrites, 3);
    EXPECT_EQ(host.lastEdits.ports[2].name, "Press");
    EXPECT_EQ(host.editorShows, 0) << "the boxes show another entry now";
    tickAfterMs(200);
    EXPECT_EQ(host.annotationWrites, 3);
}

// Edits of a download file replaced or deleted since it was shown are dropped, and the view
// shows the file there now.
TEST_F(CycleFixture, EditsOfAReplacedFileAreDropped)
{
    host.selected = 3;
    host.annotationOutcome = AnnotationFile::EditsOutcome::Replaced;
    rename(2, "Press");
    cycle.tick();
    EXPECT_EQ(host.renders, 1);
    tickAfterMs(200);
    EXPECT_EQ(host.annotationWrites, 1);
    EXPECT_TRUE(host.messages.isEmpty());
}

TEST_F(CycleFixture, OneLogLinePerTenSecondWindowWhileALoggerIsAttached)
{
    struct Case {
        const char* logger;
        bool usb, serial;
        int linesAt10, linesAt20;
    };
    const Case cases[] = {
        {"none", false, false, 0, 0}, // nothing to log: no file at all
        {"usb", true, false, 1, 2},
        {"rs232", false, true, 1, 2},
    };
    for (const Case& c : cases) {
        QFile::remove(folder.filePath("Log20180531.txt"));
        // Nothing left asked from the case before: an RS-232 logger that lets questions go
        // unanswered for 20 s is gone, and logs nothing.
        link.emptyQueue();
        link.state().UsbLoggerPresent = c.usb;
        link.state().SerialLoggerSeen = c.serial;
        cycle.LastLogWriteTime = 0;
        clock.set(QDateTime(QDate(2018, 5, 31), QTime(12, 0, 1)));
        link.state().LoggerClock = int(clock.timeOfDay() / 10); // as an answering logger's
        cycle.LastLogCheckTime = clock.timeOfDay();
        for (int i = 0; i < 8; ++i)
            tickAfterMs(1000); // up to 12:00:09
        EXPECT_TRUE(logText("Log20180531.txt").isEmpty()) << c.logger;
        tickAfterMs(1000); // 12:00:10, a new window
        tickAfterMs(1000);
        EXPECT_EQ(logText("Log20180531.txt").count("\r\n"), c.linesAt10) << c.logger;
        for (int i = 0; i < 9; ++i)
            tickAfterMs(1000); // 12:00:20
        EXPECT_EQ(logText("Log20180531.txt").count("\r\n"), c.linesAt20) << c.logger;
        EXPECT_EQ(QFile::exists(folder.filePath("Log20180531.txt")), c.linesAt20 > 0) << c.logger;
    }
}

// While a file is shown no live panel checks an RS-232 logger's clock: the cycle polls it as
// the panel would, once its clock is a minute off, so that a logger that has gone is found gone
// (and the daily log stops) whatever the window shows.
TEST_F(CycleFixture, AnRS232LoggerIsPolledWhileAFileIsShown)
{
    host.usb = false;
    host.selected = NavigationList::kFirstFile; // a download file
    ASSERT_TRUE(NavigationList::isFile(host.selected));
    link.state().SerialLoggerSeen = true;
    link.state().LoggerClock = int(clock.timeOfDay() / 10); // just answered
    for (int i = 0; i < 50; ++i)
        tickAfterMs(1000);
    EXPECT_TRUE(link.queue().isEmpty()) << "the clock is less than a minute off: no poll";
    for (int i = 0; i < 15; ++i)
        tickAfterMs(1000);
    EXPECT_EQ(link.queue().size(), 6) << "the RS-232 standard poll";
    for (int i = 0; i < 30 && link.state().SerialLoggerSeen; ++i)
        tickAfterMs(1000); // the logger answers nothing
    EXPECT_FALSE(link.state().SerialLoggerSeen) << "found gone while the file is shown";
}

TEST_F(CycleFixture, LogLineFormat)
{
    LoggerState& s = link.state();
    s.PortCurrent[0] = 1530;
    s.PortTotalHigh[0] = 12;
    s.PortTotalLow[0] = 345;
    s.PortTotalLow[29] = 7;
    s.PortCurrent[30] = 999; // entry 30 is not logged
    const QByteArray line = cycle.logLine(QDateTime(QDate(2018, 5, 31), QTime(9, 5, 7)));
    EXPECT_EQ(line, "2018-05-31 09:05:07,1530,120345" + QByteArray(",0,00000").repeated(28) + ",0,00007\r\n");
    EXPECT_EQ(MainCycle::logFileName(QDate(2018, 5, 31)), "Log20180531.txt");
}

TEST_F(CycleFixture, LogGoesToTheDataFolderMadeWhenMissing)
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    EXPECT_EQ(MainCycle::defaultLogFolder(), data + "/ORVA/logs");
    cycle.LogFolder = folder.filePath("data/ORVA/logs"); // not there yet
    link.state().SerialLoggerSeen = true;
    clock.set(QDateTime(QDate(2018, 5, 31), QTime(12, 0, 9)));
    cycle.LastLogCheckTime = clock.timeOfDay();
    tickAfterMs(1000);
    EXPECT_EQ(logText("data/ORVA/logs/Log20180531.txt").count("\r\n"), 1);
    EXPECT_FALSE(QFile::exists(QDir::current().filePath("Log20180531.txt")));
}

TEST_F(CycleFixture, UnwritableLogSkipsTheRenderAndIsToldOnce)
{
    QDir(folder.path()).mkdir("Log20180531.txt"); // a folder where the log should go
    link.state().SerialLoggerSeen = true;
    clock.set(QDateTime(QDate(2018, 5, 31), QTime(12, 0, 9)));
    link.state().LoggerClock = int(clock.timeOfDay() / 10); // as an answering logger's
    cycle.LastLogCheckTime = clock.timeOfDay();
    cycle.RedrawPending = true;
    tickAfterMs(1000);
    EXPECT_EQ(host.renders, 0);
    EXPECT_TRUE(cycle.RedrawPending);
    tickAfterMs(200);
    EXPECT_EQ(host.renders, 1);
    for (int i = 0; i < 25; ++i)
        tickAfterMs(1000); // two more ten-second windows, both failing
    EXPECT_EQ(host.messages, QStringList{"The daily log could not be written: " + folder.filePath("Log20180531.txt") +
                                         " (it is a folder)"});

    // Written again: a later failure is told again.
    QDir(folder.path()).rmdir("Log20180531.txt");
    for (int i = 0; i < 10; ++i)
        tickAfterMs(1000);
    EXPECT_EQ(logText("Log20180531.txt").count("\r\n"), 1);
    QFile::remove(folder.filePath("Log20180531.txt"));
    QDir(folder.path()).mkdir("Log20180531.txt");
    for (int i = 0; i < 10; ++i)
        tickAfterMs(1000);
    EXPECT_EQ(host.messages.size(), 2);
}

}
