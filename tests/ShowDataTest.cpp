/*
 * Tests one render of the main window's frame without a real window, and then the drawing and
 * dragging helpers on their own. A fake host keeps what the frame sets in plain fields and answers
 * the frame's questions from those same fields, while a recording target keeps what is drawn. A
 * test sets fields, renders or calls a single step, and reads the fields back. The list, the
 * selection, the picture's place and the folder watch live on between renders, so the number and
 * order of render calls in a test matter. Listing tests work on real temporary folders.
 */
#include "files/LoadedFile.h"
#include "link/LoggerState.h"
#include "views/DrawText.h"
#include "views/FolderListing.h"
#include "views/ListingWatch.h"
#include "views/PictureDrag.h"
#include "views/RecordingTarget.h"
#include "views/RenderContext.h"
#include "views/NavigationList.h"
#include "views/ShowData.h"
#include "views/ShowDataHost.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <map>
#include <memory>
#include <stdexcept>

namespace {

// A window in memory: every call of the frame is recorded or answered from plain fields.
struct FakeHost : ShowDataHost {
    bool minimized = false, visible = true, normal = true;
    // Counts only the stores that went through: the refusing case throws before the count goes up.
    int placementStores = 0;
    double inner_w = 12000, inner_h = 8000;
    QString appliedFontName;
    QStringList items;
    // -1 means nothing is selected, the state of a fresh list.
    int index = -1;
    // Counts selections made by the code under test. A test that plays the user sets index
    // directly, which leaves this count alone.
    int listClicks = 0;
    double list_w = 0;
    double list_h = 0;
    QString location;
    // Held by the host and not by a render, so what one render learned about the folder is still
    // known to the next. A new host starts without any reading.
    ListingWatch watch;
    FolderListing folders{FolderListing::Mode::Timed};
    // Mutable because windowTextWidth is const but has to count its calls.
    mutable int measures = 0; // texts measured
    bool settingsShown = false;
    // The -1 stands for "never placed": a layout step that did not run shows up as a left edge of
    // -1.
    double pictureLeft = -1, pictureWidth = 9000, picTop = 0;
    // Buttons start visible, so a check that one is hidden proves that the layout hid it, while a
    // check that one is visible only proves that nothing hid it.
    struct Place { bool visible = true; double left = -1, width = -1; };
    std::map<FrameButton, Place> buttons;
    double progressLeft = -1, progressTop = -1, progressWidth = -1, progressHeight = -1;
    ViewButton view = ViewButton::Totals;
    // Goes up even when the view selected is the one already chosen, which lets the live row tests
    // see a repeated selection.
    int viewClicks = 0;
    bool serialSeen = false;
    int renders = 0;
    // Steps that fail.
    bool failPlacement = false, failFont = false, failList = false;

    bool windowMinimized() const override { return minimized; }
    bool windowVisible() const override { return visible; }
    bool windowNormal() const override { return normal; }
    void storePlacement() override
    {
        if (failPlacement)
            throw std::runtime_error("store refused");
        ++placementStores;
    }
    double innerWidth() const override { return inner_w; }
    double innerHeight() const override { return inner_h; }
    void applyFont(const QString& name, double) override
    {
        if (failFont)
            throw std::runtime_error("no such font");
        appliedFontName = name;
    }
    int listCount() const override
    {
        // Only the count throws; the other list calls keep working, so a step fails as soon as it
        // asks how long the list is.
        if (failList)
            throw std::runtime_error("list gone");
        return int(items.size());
    }
    // value() gives an empty string for an index outside the list, so asking for item -1 does no
    // harm here. listRemove has no such leniency and needs a valid index.
    QString listItem(int i) const override { return items.value(i); }
    int listIndex() const override { return index; }
    void listAdd(const QString& text) override { items << text; }
    // The selected index is not moved when an earlier entry goes; tests that drop entries keep the
    // selection above them.
    void listRemove(int i) override { items.removeAt(i); }
    void listSelect(int i) override
    {
        index = i;
        ++listClicks;
    }
    double listWidth() const override { return list_w; }
    void setListWidth(double w) override { list_w = w; }
    void setListHeight(double h) override { list_h = h; }
    // 100 twips a character.
    double windowTextWidth(const QString& text) const override
    {
        ++measures;
        // The width ignores the font, so expected widths follow from the text's length alone. A
        // changed font can therefore only be noticed through the count of measurements.
        return 100.0 * text.size();
    }
    QString fileLocation() const override { return location; }
    ListingWatch& listingWatch() override { return watch; }
    FolderListing& folderListing() override { return folders; }
    void placePicture(double left, double top, double width) override
    {
        pictureLeft = left;
        picTop = top;
        // pictureInnerWidth reads this field back, so button rows laid out afterwards are divided
        // from the width set here.
        pictureWidth = width;
    }
    double pictureTop() const override { return picTop; }
    void setPictureTop(double top) override { picTop = top; }
    void placeSettings(double, double, double, double) override {}
    void showSettings(bool s) override { settingsShown = s; }
    double pictureInnerWidth() const override { return pictureWidth; }
    void hideLogo() override {}
    void setButtonVisible(FrameButton b, bool v) override { buttons[b].visible = v; }
    void placeButton(FrameButton b, double left, double width) override
    {
        buttons[b].left = left;
        buttons[b].width = width;
    }
    // One height for every button. The expected progress bar place (top 100, height 200) and the
    // place of the no-data message (400) follow from it.
    double buttonHeight(FrameButton) const override { return 400; }
    void placeProgress(double l, double t, double w, double h) override
    {
        progressLeft = l;
        progressTop = t;
        progressWidth = w;
        progressHeight = h;
    }
    ViewButton selectedView() const override { return view; }
    void selectView(ViewButton v) override
    {
        view = v;
        ++viewClicks;
    }
    bool serialLoggerSeen() const override { return serialSeen; }
    void normalCursor() override {}
    void renderDone(RenderContext&) override { ++renders; }
};

// One window's state over several renders: the target, editors, logger, file and host stay, while
// the render context is made anew each time.
struct Frame {
    RecordingTarget target{800, 600};
    EditorRows editors;
    LoggerState logger;
    std::unique_ptr<LoadedFile> file = std::make_unique<LoadedFile>();
    FakeHost host;

    void render()
    {
        // The context refers to this frame's members and lives only for this call, so each render
        // starts with a fresh one, including its default view settings.
        RenderContext ctx(target, editors, logger, *file);
        // As the window fits its picture to a view's width.
        ctx.fitPictureWidth = [this](double least) { host.pictureWidth = std::max(least, host.inner_w - host.list_w); };
        ShowData::run(host, ctx);
        // Copied out because the context is gone when render returns.
        lastPictureHeight = ctx.pictureHeight;
        lastLH = ctx.LH;
    }
    double lastPictureHeight = 0;
    double lastLH = 0;
};

// Creates an empty file, or empties an existing one. The temporary QFile closes it at the end of
// the statement. Creating a file also moves the folder's modification time, which the listing
// tests rely on.
void touch(const QString& path) { QFile(path).open(QIODevice::WriteOnly); }

} // namespace

// The first render on an empty list only adds the fixed entries and selects the first; files come
// with the second. This is why the tests below render twice before they look at files. The two
// names differing in case need a file system that tells them apart.
TEST(NavigationList, FirstRenderAddsOnlyConnectSettingsAndHistoryThenTheFiles)
{
    QTemporaryDir dir;
    touch(dir.filePath("a.csv"));
    touch(dir.filePath("A.CSV"));
    touch(dir.filePath("notes.txt"));
    Frame f;
    f.host.location = dir.path();

    f.render();
    EXPECT_EQ(f.host.items, QStringList({"Connect", "Settings", "History"}));
    EXPECT_EQ(f.host.index, 0);
    EXPECT_EQ(f.host.listClicks, 1);

    f.render();
    // Three fixed entries and the two csv files; notes.txt is left out.
    ASSERT_EQ(f.host.items.size(), 5);
    EXPECT_EQ(f.host.items.mid(0, 3), QStringList({"Connect", "Settings", "History"}));
    // Names that differ only in letter case are separate entries; other files are not listed.
    EXPECT_TRUE(f.host.items.contains("a.csv"));
    EXPECT_TRUE(f.host.items.contains("A.CSV"));

    f.render();
    EXPECT_EQ(f.host.items.size(), 5) << "a listed file is not added again";
}

TEST(NavigationList, FilesGoneFromTheLocationAreDropped)
{
    QTemporaryDir dir;
    touch(dir.filePath("one.csv"));
    touch(dir.filePath("two.csv"));
    Frame f;
    f.host.location = dir.path();
    f.render();
    f.render();
    ASSERT_EQ(f.host.items.size(), 5);
    QFile::remove(dir.filePath("one.csv"));
    // Index 1 is Settings. The list must still be brought up to date there, and the same render
    // opens the settings panel.
    f.host.index = 1;
    f.render();
    EXPECT_EQ(f.host.items, QStringList({"Connect", "Settings", "History", "two.csv"}));
    EXPECT_TRUE(f.host.settingsShown);
    // A location that does not exist lists nothing.
    f.host.location = dir.filePath("missing");
    f.render();
    EXPECT_EQ(f.host.items, QStringList({"Connect", "Settings", "History"}));
}

// The delete command takes an entry off the list itself: a file of that name still in the
// location comes back with the next reading, as every other file not listed does.
TEST(NavigationList, AFileStillThereAfterItsEntryWentIsListedAgain)
{
    QTemporaryDir dir;
    touch(dir.filePath("a.csv"));
    touch(dir.filePath("b.csv"));
    Frame f;
    f.host.location = dir.path();
    f.render();
    f.render();
    ASSERT_EQ(f.host.items.size(), 5);
    // Stands in for the delete command: the entry goes but the file stays. That leaves four
    // entries, and the next reading adds a.csv and c.csv to make six.
    f.host.items.removeAll("a.csv");
    touch(dir.filePath("c.csv"));
    f.render(); // the folder's time is recent: read again
    EXPECT_EQ(f.host.items.size(), 6);
    EXPECT_TRUE(f.host.items.contains("a.csv"));
    EXPECT_TRUE(f.host.items.contains("c.csv"));
}

TEST(NavigationList, WhileAFileIsSelectedTheLocationIsNotListed)
{
    QTemporaryDir dir;
    touch(dir.filePath("one.csv"));
    Frame f;
    f.host.location = dir.path();
    f.render();
    f.render();
    // The first position after the fixed entries, so one.csv is now the selected entry.
    f.host.index = NavigationList::kFirstFile;
    touch(dir.filePath("two.csv"));
    f.render();
    // Three fixed entries and one.csv; a reading of the folder would have made it five.
    EXPECT_EQ(f.host.items.size(), 4);
}

TEST(NavigationList, WidthComesFromTheLongestItemAndIsAtLeast1000)
{
    QTemporaryDir dir;
    Frame f;
    f.host.location = dir.path();
    f.render();
    // "Settings" + "XX" = 10 characters, 1000 twips at most: the list stays 1000 wide.
    EXPECT_DOUBLE_EQ(f.host.list_w, 1000);
    EXPECT_DOUBLE_EQ(f.host.list_h, f.host.inner_h);
    touch(dir.filePath("a-rather-long-name.csv"));
    f.render();
    // The name has 22 characters and the added XX makes 24, so the list is 2400 twips wide and the
    // picture gets the other 9600 of the 12000.
    EXPECT_DOUBLE_EQ(f.host.list_w, 100.0 * (QString("a-rather-long-name.csvXX").size()));
    // The picture starts at the list's right edge and fills the rest of the window.
    EXPECT_DOUBLE_EQ(f.host.pictureLeft, f.host.list_w);
    EXPECT_DOUBLE_EQ(f.host.pictureWidth, f.host.inner_w - f.host.list_w);
}

// Reading a location of thousands of downloads five times a second costs a large share of a
// core: it is read again only when it may have changed.
TEST(NavigationList, TheLocationIsReadAgainWhenItMayHaveChanged)
{
    const QString a = QStringLiteral("/data/a"), b = QStringLiteral("/data/b");
    const QDateTime t0(QDate(2026, 3, 2), QTime(12, 0));
    const QDateTime changed = t0.addSecs(-3600);
    struct Step {
        const char* what;
        QString folder;
        QDateTime modified;
        QDateTime now;
        bool due;
    };
    // The rows are one sequence on a single watch, and each depends on the reading before it. Only
    // one folder is remembered, so coming back to the first is due again. An invalid time never
    // counts as unchanged. The changed folder is read at second 65, four seconds after its time of
    // 61, which is late enough for the next row to be not due.
    const Step steps[] = {
        {"the first time", a, changed, t0, true},
        {"nothing changed", a, changed, t0.addMSecs(200), false},
        {"still nothing", a, changed, t0.addSecs(59), false},
        {"a minute since the last reading", a, changed, t0.addSecs(60), true},
        {"the folder changed", a, t0.addSecs(61), t0.addSecs(65), true},
        {"its time stays", a, t0.addSecs(61), t0.addSecs(66), false},
        {"another folder", b, t0.addSecs(61), t0.addSecs(67), true},
        {"back to the first", a, t0.addSecs(61), t0.addSecs(68), true},
        {"a folder that cannot be read", a, QDateTime(), t0.addSecs(69), true},
        {"and again", a, QDateTime(), t0.addSecs(70), true},
        {"readable again", a, t0.addSecs(61), t0.addSecs(71), true},
        {"the computer's clock set back", a, t0.addSecs(61), t0.addSecs(30), true},
    };
    ListingWatch watch;
    for (const Step& s : steps)
        EXPECT_EQ(watch.listingDue(s.folder, s.modified, s.now), s.due) << s.what;

    // A time as coarse as FAT's (two seconds) may take more files without changing: a reading
    // within three seconds of the folder's time is followed by another.
    ListingWatch coarse;
    const QDateTime stamp = t0;
    // What counts is how long after the stamp the previous reading took place. Readings at 0.5 and
    // 1.7 seconds are within three seconds, so the calls after them are due. The one at 3.1
    // seconds is not, so the call at 3.3 is refused.
    EXPECT_TRUE(coarse.listingDue(a, stamp, stamp.addMSecs(500)));
    EXPECT_TRUE(coarse.listingDue(a, stamp, stamp.addMSecs(1700))) << "a file may have come under the same time";
    EXPECT_TRUE(coarse.listingDue(a, stamp, stamp.addMSecs(3100)));
    EXPECT_FALSE(coarse.listingDue(a, stamp, stamp.addMSecs(3300))) << "read after the time could change";
}

TEST(NavigationList, AnUnchangedLocationIsNeitherReadNorMeasuredAgain)
{
    QTemporaryDir dir;
    touch(dir.filePath("a.csv"));
    // The folder's time an hour back, as it would stand for a location written long ago.
    const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
    // Sets only the folder's modification time, in whole seconds, and leaves its access time as it
    // is. An hour back is well outside the three seconds in which a reading has to be repeated.
    auto setFolderTime = [&](const QDateTime& t) {
        const timespec times[2] = {{0, UTIME_OMIT}, {time_t(t.toSecsSinceEpoch()), 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(dir.path()).constData(), times, 0), 0);
    };
    // Must come after the file is created, since that moves the folder's time to now.
    setFolderTime(old);
    Frame f;
    f.host.location = dir.path();
    f.render();
    f.render();
    ASSERT_EQ(f.host.items, QStringList({"Connect", "Settings", "History", "a.csv"}));
    f.host.measures = 0;
    f.render();
    EXPECT_EQ(f.host.measures, 0) << "the list and font are as measured";

    // A file arrives but the folder's time is put back: the location is not read again.
    touch(dir.filePath("b.csv"));
    setFolderTime(old);
    f.render();
    EXPECT_EQ(f.host.items, QStringList({"Connect", "Settings", "History", "a.csv"}));
    // The folder's time moves: read again, and the list measured again.
    setFolderTime(old.addSecs(1));
    f.render();
    EXPECT_EQ(f.host.items, QStringList({"Connect", "Settings", "History", "a.csv", "b.csv"}));
    EXPECT_GT(f.host.measures, 0);
    // Another font measures again.
    f.host.measures = 0;
    f.render();
    EXPECT_EQ(f.host.measures, 0);
    // Only the font size differs from what the renders used, so the new measurement can come from
    // nothing else. The step is called directly because Frame::render offers no way to pass
    // settings.
    ViewSettings bigger;
    bigger.fontSize = 20;
    ShowData::keepNavigationList(f.host, bigger);
    EXPECT_GT(f.host.measures, 0);
}

// The fixed entries are added by looking at whether the list is empty, not at whether something is
// selected. The pass that makes the selection leaves the file entry alone too.
TEST(NavigationList, AListWithoutSelectionSelectsConnectWithoutAddingItAgain)
{
    FakeHost host;
    host.items = {"Connect", "Settings", "History", "x.csv"};
    host.index = -1;
    ShowData::keepNavigationList(host, ViewSettings());
    EXPECT_EQ(host.items, QStringList({"Connect", "Settings", "History", "x.csv"}));
    EXPECT_EQ(host.index, 0);
}

// A width of 20000 gives a left margin of 1000 and nine buttons of 2000, so the last one ends at
// 19000 and the same margin is left on the right.
TEST(ButtonRows, FileRowRunsFromOneTwentiethInTenths)
{
    FakeHost host;
    host.pictureWidth = 20000;
    ShowData::layoutFileRow(host);
    // The order on screen from left to right; the position in this array gives each button's
    // expected left edge.
    const FrameButton order[] = {FrameButton::Totals,  FrameButton::Detail,  FrameButton::Daily,
                                 FrameButton::Hourly,  FrameButton::Weekdays, FrameButton::Figures,
                                 FrameButton::Print,   FrameButton::Copy,    FrameButton::Delete};
    for (int k = 0; k < 9; ++k) {
        SCOPED_TRACE(k);
        EXPECT_DOUBLE_EQ(host.buttons[order[k]].left, 1000 + 2000.0 * k);
        EXPECT_DOUBLE_EQ(host.buttons[order[k]].width, 2000);
    }
    EXPECT_DOUBLE_EQ(host.buttons[FrameButton::Delete].left + host.buttons[FrameButton::Delete].width, 19000);
    EXPECT_FALSE(host.buttons[FrameButton::Download].visible);
    EXPECT_FALSE(host.buttons[FrameButton::Reset].visible);
    EXPECT_TRUE(host.buttons[FrameButton::Print].visible);
    EXPECT_TRUE(host.buttons[FrameButton::Figures].visible);
}

// The live row has a margin of an eighteenth of the width and steps of a ninth. For 9000 that is
// 500 and 1000, so the slots start at 500, 1500, 2500 and 3500, the last for the progress bar.
TEST(ButtonRows, LiveRowWithTotalsPlacesTheProgressBesideTheButtons)
{
    struct Case {
        bool serialSeen;
    };
    for (const Case c : {Case{false}, Case{true}}) {
        FakeHost host;
        host.pictureWidth = 9000;
        host.serialSeen = c.serialSeen;
        ShowData::layoutLiveRow(host);
        EXPECT_EQ(host.viewClicks, 1) << "Totals is selected again, which asks for the next render";
        EXPECT_DOUBLE_EQ(host.buttons[FrameButton::Totals].left, 500);
        EXPECT_DOUBLE_EQ(host.buttons[FrameButton::Download].left, 1500);
        // The Reset slot is kept while the button hides.
        EXPECT_DOUBLE_EQ(host.buttons[FrameButton::Reset].left, 2500);
        EXPECT_EQ(host.buttons[FrameButton::Reset].visible, c.serialSeen);
        EXPECT_DOUBLE_EQ(host.progressLeft, 3500);
        EXPECT_DOUBLE_EQ(host.progressWidth, 1000);
        // Half the button height of 400, centred: 100 above, 200 for the bar, 100 below.
        EXPECT_DOUBLE_EQ(host.progressTop, 100);
        EXPECT_DOUBLE_EQ(host.progressHeight, 200);
        EXPECT_FALSE(host.buttons[FrameButton::Detail].visible);
        EXPECT_FALSE(host.buttons[FrameButton::Delete].visible);
        EXPECT_TRUE(host.buttons[FrameButton::Download].visible);
    }
}

// A view chosen in a file view has no live counterpart: the live row selects Totals, lays
// itself out and keeps the live view refreshing.
TEST(ButtonRows, LiveRowSelectsTotalsWhateverViewWasChosen)
{
    for (const ViewButton chosen : {ViewButton::Detail, ViewButton::Daily, ViewButton::Hourly, ViewButton::Weekdays}) {
        FakeHost host;
        host.pictureWidth = 9000;
        host.view = chosen;
        ShowData::layoutLiveRow(host);
        EXPECT_EQ(host.view, ViewButton::Totals) << int(chosen);
        // Exactly one selection, also when the view really changes: the switch to Totals and the
        // request for the next render are the same click.
        EXPECT_EQ(host.viewClicks, 1) << int(chosen);
        EXPECT_DOUBLE_EQ(host.buttons[FrameButton::Totals].left, 500) << int(chosen);
        EXPECT_FALSE(host.buttons[FrameButton::Detail].visible) << int(chosen);
    }
}

TEST(Render, WindowStateDecidesWhetherToDrawAndStore)
{
    Frame minimised;
    minimised.host.minimized = true;
    minimised.render();
    EXPECT_EQ(minimised.host.renders, 0);
    // A minimised window is left before the list is even filled, not just before drawing.
    EXPECT_TRUE(minimised.host.items.isEmpty());

    Frame hidden;
    hidden.host.visible = false;
    hidden.render();
    EXPECT_EQ(hidden.host.renders, 0);

    Frame maximised;
    maximised.host.normal = false;
    maximised.render();
    EXPECT_EQ(maximised.host.renders, 1);
    EXPECT_EQ(maximised.host.placementStores, 0) << "a maximised window keeps the normal placement";

    Frame normal;
    normal.render();
    EXPECT_EQ(normal.host.placementStores, 1);
    EXPECT_EQ(normal.host.appliedFontName, "Arial");
}

// The picture takes the larger of 135 * LH and the window's inner height. 4000 is small enough for
// the first to decide, and 1e6 large enough for the second.
TEST(Render, PictureIsAtLeast135LinesOrTheWindowTall)
{
    Frame f;
    f.host.inner_h = 4000;
    f.render();
    EXPECT_GT(f.lastLH, 0);
    EXPECT_DOUBLE_EQ(f.lastPictureHeight, 135 * f.lastLH);
    f.host.inner_h = 1e6;
    f.render();
    EXPECT_DOUBLE_EQ(f.lastPictureHeight, 1e6);
}

TEST(Render, TheLiveViewKeepsItsPlaceAcrossRendersAndOtherItemsStartAtTheTop)
{
    Frame f;
    f.host.items = {QStringLiteral("Connect"), QStringLiteral("Settings"), QStringLiteral("History")};
    f.host.index = 0;
    f.host.inner_h = 4000;
    f.render();
    // The top position at which the picture's bottom edge meets the window's, and so the smallest
    // top allowed. It is negative because the picture is taller than the window.
    const double lowest = 4000 - f.lastPictureHeight;
    // Makes sure that -2000 lies inside the allowed range; otherwise the limit would move it and
    // the check below would fail for the wrong reason.
    ASSERT_LT(lowest, -2000);
    // Dragged or scrolled down the live view: the next renders leave it there.
    f.host.picTop = -2000;
    f.render();
    f.render();
    EXPECT_DOUBLE_EQ(f.host.picTop, -2000);
    // Never beyond the picture's bottom edge, also when the picture got shorter.
    f.host.picTop = -1e7;
    f.render();
    EXPECT_DOUBLE_EQ(f.host.picTop, lowest);
    // Another item starts at its top.
    f.host.index = 1;
    f.render();
    EXPECT_DOUBLE_EQ(f.host.picTop, 0);
}

TEST(Render, AFailingStepIsSkippedAndTheRenderGoesOn)
{
    Frame f;
    f.host.failPlacement = true;
    f.host.failFont = true;
    f.render();
    // The list, the layout, the live view and the end of the render still happened.
    EXPECT_EQ(f.host.items, QStringList({"Connect", "Settings", "History"}));
    EXPECT_EQ(f.host.renders, 1);
    EXPECT_GT(f.lastLH, 0);
    // The second slot of the live row, margin plus one step, which shows that the layout ran after
    // both failures.
    EXPECT_DOUBLE_EQ(f.host.buttons[FrameButton::Download].left, f.host.pictureWidth / 18 + f.host.pictureWidth / 9);

    Frame g;
    // The list step fails at its first question, yet no exception may leave the render and
    // renderDone must still be called.
    g.host.failList = true;
    EXPECT_NO_THROW(g.render());
    EXPECT_EQ(g.host.renders, 1);
}

TEST(Render, AFileThatCannotBeReadStillEndsTheRender)
{
    QTemporaryDir dir;
    Frame f;
    f.host.location = dir.path();
    // The list is filled by hand with a file that is not in the folder. The entry stays because
    // the location is not read while a file is selected.
    f.host.items = {"Connect", "Settings", "History", "gone.csv"};
    f.host.index = NavigationList::kFirstFile;
    f.render();
    EXPECT_EQ(f.host.renders, 1);
    // The live row hides Delete, so a visible one shows that the file row was laid out although
    // the file could not be read.
    EXPECT_TRUE(f.host.buttons[FrameButton::Delete].visible);
    EXPECT_FALSE(f.editors.Inp[1].visible);
}

TEST(Render, NoDataMessageShowsBelowTheButtonRow)
{
    QTemporaryDir dir;
    Frame f;
    f.host.location = dir.path();
    f.host.items = {"Connect", "Settings", "History", "gone.csv"};
    f.host.index = NavigationList::kFirstFile;
    // A leftover position must not carry over: the message belongs at the left edge, just under
    // the buttons.
    f.target.setCurrent(2000, 7000); // where an earlier render left the position
    f.render();
    const RecordingTarget::Op* op = f.target.findText(QStringLiteral("No valid data found in file"));
    ASSERT_NE(op, nullptr);
    EXPECT_DOUBLE_EQ(op->x1, 0);
    EXPECT_DOUBLE_EQ(op->y1, 400) << "the fake's button height";
}

TEST(DrawTextTest, BoxOnlyForExactlyB)
{
    struct Case {
        const char* block;
        bool boxed;
    };
    for (const Case c : {Case{"B", true}, Case{"b", false}, Case{"", false}, Case{"BB", false}}) {
        SCOPED_TRACE(c.block);
        RecordingTarget target;
        target.resetScale();
        DrawText(target, 100, 200, 900, 500, "Port 1", c.block);
        const auto boxes = target.ofKind(RecordingTarget::Op::Box);
        ASSERT_EQ(boxes.size(), c.boxed ? 1u : 0u);
        if (c.boxed) {
            EXPECT_DOUBLE_EQ(boxes[0].x1, 100);
            EXPECT_DOUBLE_EQ(boxes[0].y2, 500);
        }
        const auto* text = target.findText(" Port 1");
        ASSERT_NE(text, nullptr) << "the text starts with one blank";
        EXPECT_DOUBLE_EQ(text->x1, 100);
        EXPECT_DOUBLE_EQ(text->y1, 200);
        // The position ends behind the text, leading blank included, and stays on the same line,
        // so that a following text can continue there.
        EXPECT_NEAR(target.currentX(), 100 + target.textWidth(" Port 1"), 1e-6);
        EXPECT_DOUBLE_EQ(target.currentY(), 200);
    }
}

TEST(PictureDragTest, MovesWithinTheWindowOnly)
{
    struct Case {
        const char* name;
        double top, startY, moveY, pictureHeight, innerHeight;
        std::optional<double> expected;
    };
    // The new top is the old one plus the pointer's way, kept between innerHeight - pictureHeight
    // and 0. Up a little: -1000 + (2500 - 3000) = -1500. Up past the edge: -14000 - 2500 = -16500,
    // held at 5000 - 20000 = -15000. A picture that fits the window gives no position at all.
    const Case cases[] = {
        {"not taller than the window", 0, 100, 900, 5000, 5000, std::nullopt},
        {"down at the top edge", 0, 100, 700, 20000, 5000, 0.0},
        {"up a little", -1000, 3000, 2500, 20000, 5000, -1500.0},
        {"up past the bottom edge", -14000, 3000, 500, 20000, 5000, -15000.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each case, because a second move on the same one would be swallowed.
        PictureDrag drag;
        drag.mouseDown(true, c.startY);
        EXPECT_EQ(drag.mouseMove(true, c.moveY, c.top, c.pictureHeight, c.innerHeight), c.expected);
    }
}

TEST(PictureDragTest, TheWheelMovesWithinTheWindowOnly)
{
    struct Case {
        const char* name;
        double top, distance, pictureHeight, innerHeight;
        std::optional<double> expected;
    };
    // The distance is added to the top and held to the same limits as a drag: -14000 - 3000 =
    // -17000 becomes -15000. Unlike a drag, which answers 0 at the top edge, the wheel answers
    // nothing when the picture is already there.
    const Case cases[] = {
        {"not taller than the window", 0, -900, 5000, 5000, std::nullopt},
        {"towards the top at the top edge", 0, 700, 20000, 5000, std::nullopt},
        {"down a little", -1000, -500, 20000, 5000, -1500.0},
        {"back up a little", -1500, 500, 20000, 5000, -1000.0},
        {"down past the bottom edge", -14000, -3000, 20000, 5000, -15000.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PictureDrag::wheel(c.distance, c.top, c.pictureHeight, c.innerHeight), c.expected);
    }
}

TEST(PictureDragTest, TheMoveAfterAMoveIsSwallowedAndOnlyTheLeftButtonDrags)
{
    PictureDrag drag;
    drag.mouseDown(true, 1000);
    ASSERT_TRUE(drag.mouseMove(true, 800, 0, 20000, 5000));
    // Pointer positions are measured on the picture, so moving the picture brings a further move
    // event of its own. Following that one would shift the picture again, so one move after each
    // successful move is ignored.
    EXPECT_FALSE(drag.mouseMove(true, 600, -200, 20000, 5000));
    EXPECT_TRUE(drag.mouseMove(true, 600, -200, 20000, 5000));
    // The start stays while a move is being swallowed, and a right button does not set it.
    PictureDrag other;
    other.mouseDown(false, 700);
    // Still the starting value: the right button's 700 was not taken over.
    EXPECT_DOUBLE_EQ(other.DragStartY, 0);
    EXPECT_FALSE(other.mouseMove(false, 100, 0, 20000, 5000));
}

TEST(PictureDragTest, ASecondDragStartsWhereItsButtonWentDown)
{
    // No move follows the picture's own move here, so the release must end the swallowing.
    PictureDrag drag;
    drag.mouseDown(true, 3000);
    const auto top = drag.mouseMove(true, 2000, 0, 20000, 5000);
    ASSERT_EQ(top, -1000.0);
    // Ends the pending swallow. Without it the first move of the second drag would be ignored and
    // the last check would get no position.
    drag.mouseUp();
    drag.mouseDown(true, 4000);
    EXPECT_DOUBLE_EQ(drag.DragStartY, 4000);
    // Counted from the new start and the place the first drag left: -1000 + (3500 - 4000) = -1500.
    EXPECT_EQ(drag.mouseMove(true, 3500, *top, 20000, 5000), -1500.0);
}

// Width and height are raised separately: 12000 by 3999 keeps its width and only gains height, and
// a size above both limits is returned unchanged.
TEST(WindowLimits, NormalWindowIsAtLeast10000By4000)
{
    EXPECT_EQ(ShowData::limitedSize({3000, 100}), QSizeF(10000, 4000));
    EXPECT_EQ(ShowData::limitedSize({12000, 3999}), QSizeF(12000, 4000));
    EXPECT_EQ(ShowData::limitedSize({15000, 9000}), QSizeF(15000, 9000));
}
