#include "app/PictureWidget.h"
#include "app/SettingsPanel.h"
#include "common/FileName.h"
#include "files/AnnotationFile.h"
#include "link/LoggerLink.h"
#include "link/Packets.h"
#include "link/QtSerialPorts.h"
#include "link/hid/SimulatedHidLibrary.h"
#include "sim/LoggerModel.h"
#include "views/ImageTarget.h"
#include "views/NavigationList.h"
#include "views/RenderContext.h"
#include "support/BusyFile.h"
#include "support/DownloadFileMaker.h"
#include "support/LinkFakes.h"
#include "support/PseudoTerminal.h"
#include "support/OpenBoxes.h"
#include "support/PumpUntil.h"
#include "support/WindowFixture.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QGuiApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <functional>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>
#include <gtest/gtest.h>

namespace {

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clearSettings();
        storeSetting(Setting::FileLocation, location.path());
    }
    void touch(const QString& name, const QByteArray& bytes = {})
    {
        QFile file(location.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }
    QStringList items() const
    {
        QStringList texts;
        for (int i = 0; i < f.window->LogList->count(); ++i)
            texts << f.window->LogList->item(i)->text();
        return texts;
    }
    // Opens the window and renders twice, so that the files are listed.
    void openListed()
    {
        f.open();
        f.window->ShowData();
        f.window->ShowData();
    }
    void select(int row)
    {
        f.window->LogList->setCurrentRow(row);
        f.window->ShowData();
    }
    void press(QWidget* widget, Qt::KeyboardModifiers modifiers, QPointF at = {5, 5})
    {
        QMouseEvent down(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                         modifiers);
        QCoreApplication::sendEvent(widget, &down);
    }
    // Opens the window with the simulated USB logger and waits until it has been polled.
    bool openWithDemoLogger()
    {
        f.useHid<SimulatedHidLibrary>();
        f.open();
        return f.tickUntilPolled();
    }
    void TearDown() override
    {
        f.window.reset(); // before the library it lets go of
    }
    void liveEntriesStayWithTheirPort(const QString& pf, const QStringList& fileViewPf);

    QTemporaryDir location;
    WindowFixture f;
};

}

TEST_F(WindowTest, NavigationListShowsConnectSettingsHistoryAndTheFiles)
{
    touch("Dwl0001.CSV");
    touch("other.csv");
    touch("notes.txt");
    f.open();
    f.window->ShowData();
    EXPECT_EQ(items(), QStringList({"Connect", "Settings", "History"}));
    EXPECT_EQ(f.window->LogList->currentRow(), 0);
    f.window->ShowData();
    EXPECT_EQ(items().size(), 5);
    EXPECT_TRUE(items().contains("Dwl0001.CSV"));
    EXPECT_TRUE(items().contains("other.csv"));
    // At least 1000 twips wide.
    EXPECT_GE(f.window->LogList->width() * f.window->twipsPerPixel(), 1000 - f.window->twipsPerPixel());
}

// Another program adds and removes files with the folder's time put back (as a copy that keeps
// times does): the watch tells the list at once, long before a minute's re-reading would.
TEST_F(WindowTest, TheListFollowsFilesAnotherProgramAddsOrRemoves)
{
    const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
    auto putFolderTimeBack = [&] {
        const timespec times[2] = {{0, UTIME_OMIT}, {time_t(old.toSecsSinceEpoch()), 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(location.path()).constData(), times, 0), 0);
    };
    touch("a.csv");
    putFolderTimeBack();
    openListed();
    ASSERT_EQ(items(), QStringList({"Connect", "Settings", "History", "a.csv"}));
    // The renders go on as the timer makes them.
    auto listedSoon = [&](const std::function<bool()>& listed) {
        return pumpUntil([&] {
            f.window->ShowData();
            return listed();
        });
    };
    touch("b.csv");
    putFolderTimeBack();
    EXPECT_TRUE(listedSoon([&] { return items().contains("b.csv"); }));
    QFile::remove(location.filePath("a.csv"));
    putFolderTimeBack();
    EXPECT_TRUE(listedSoon([&] { return !items().contains("a.csv"); }));
    EXPECT_EQ(items(), QStringList({"Connect", "Settings", "History", "b.csv"}));
}

TEST_F(WindowTest, SettingsShowInPlaceOfThePicture)
{
    openListed();
    select(1);
    EXPECT_TRUE(f.window->SettingsPic->isVisible());
    EXPECT_FALSE(f.window->GPic->isVisible());
    EXPECT_EQ(f.window->SettingsPic->geometry().left(), f.window->LogList->width());
    EXPECT_EQ(f.window->SettingsPic->FontBut->text(), "Arial 12pt");
    select(0);
    EXPECT_FALSE(f.window->SettingsPic->isVisible());
    EXPECT_TRUE(f.window->GPic->isVisible());
    EXPECT_TRUE(f.window->GPic->button(FrameButton::Download)->isVisible());
    EXPECT_FALSE(f.window->GPic->button(FrameButton::Print)->isVisible());
}

// The font chosen in the dialog reaches the rest of the window at the next tick, without
// leaving the settings.
TEST_F(WindowTest, AChosenFontReachesTheWholeWindowAtTheNextTick)
{
    openListed();
    select(1);
    f.window->cycle()->tick(); // the render the selection asked for
    ASSERT_FALSE(f.window->redrawPending());
    f.prompts.fontChosen = true;
    f.prompts.fontName = "DejaVu Sans";
    f.prompts.fontSize = 18;
    f.window->SettingsPic->FontBut->click();
    f.window->cycle()->tick();
    EXPECT_EQ(f.window->LogList->font().family(), "DejaVu Sans");
    EXPECT_DOUBLE_EQ(f.window->LogList->font().pointSizeF(), 18);
}

TEST_F(WindowTest, ResizeKeepsTheNormalWindowAtLeast10000By4000)
{
    f.open();
    f.window->resize(50, 50);
    QApplication::processEvents();
    const QRectF place = f.window->placementTwips();
    EXPECT_NEAR(place.width(), 10000, f.window->twipsPerPixel());
    EXPECT_NEAR(place.height(), 4000, f.window->twipsPerPixel());
    EXPECT_TRUE(f.window->redrawPending());

    // A window system without a window manager sizes the window as asked, hints or not.
    QWindow* handle = f.window->windowHandle();
    ASSERT_TRUE(handle);
    handle->setMinimumSize({1, 1});
    handle->resize(60, 40);
    QApplication::processEvents();
    const QRectF outside = f.window->placementTwips();
    EXPECT_NEAR(outside.width(), 10000, f.window->twipsPerPixel());
    EXPECT_NEAR(outside.height(), 4000, f.window->twipsPerPixel());
}

TEST_F(WindowTest, EveryRenderStoresThePlacementInTwips)
{
    f.open();
    f.window->resize(900, 600);
    f.window->ShowData();
    const double tpp = f.window->twipsPerPixel();
    EXPECT_EQ(storedSetting(Setting::WindowWidth), QString::number(float(900 * tpp)));
    EXPECT_EQ(storedSetting(Setting::WindowHeight), QString::number(float(600 * tpp)));
    EXPECT_EQ(storedSetting(Setting::WindowLeft), QString::number(float(f.window->x() * tpp)));
}

TEST_F(WindowTest, RendersOfAnUnchangedWindowLeaveTheSettingsFileAlone)
{
    // The store's file is replaced as a whole when written: a new inode tells a rewrite.
    const QString path = QSettings(QSettings::NativeFormat, QSettings::UserScope, "ORVA", "ORVA").fileName();
    auto inode = [&] {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : ino_t(0);
    };
    f.open();
    f.window->resize(900, 600);
    f.window->ShowData();
    const ino_t before = inode();
    ASSERT_NE(before, ino_t(0));
    // A second name keeps the inode alive, so a rewrite cannot be handed the same number.
    const QByteArray keep = QFile::encodeName(path + ".keep");
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), keep.constData()), 0);
    for (int i = 0; i < 3; ++i)
        f.window->ShowData();
    EXPECT_EQ(inode(), before);
    ::unlink(keep.constData());
    f.window->resize(950, 600);
    f.window->ShowData();
    EXPECT_EQ(storedSetting(Setting::WindowWidth), QString::number(float(950 * f.window->twipsPerPixel())));
}

// Delete takes the side file with it (only the one the views read: the name's ".CSV" made
// ".txt"), and the question names what goes.
TEST_F(WindowTest, DeleteMovesTheSelectionAndTakesTheSideFile)
{
    touch("a.csv");
    touch("b.csv");
    touch("a.txt", "Device\tx\r\n");
    touch("a.TXT", "not a.csv's side file");
    openListed();
    ASSERT_EQ(items().size(), 5);
    const int a = items().indexOf("a.csv");
    select(a);

    f.prompts.answerYes = false;
    f.window->deleteClicked();
    EXPECT_TRUE(QFile::exists(location.filePath("a.csv")));
    EXPECT_TRUE(QFile::exists(location.filePath("a.txt")));
    EXPECT_EQ(f.prompts.questions, QStringList({"Delete file: Are you sure? This deletes a.csv and a.txt."}));

    f.prompts.answerYes = true;
    f.window->deleteClicked();
    EXPECT_FALSE(QFile::exists(location.filePath("a.csv")));
    EXPECT_FALSE(QFile::exists(location.filePath("a.txt")));
    EXPECT_TRUE(QFile::exists(location.filePath("a.TXT")));
    EXPECT_TRUE(f.prompts.messages.isEmpty()) << f.prompts.messages.join(", ").toStdString();
    EXPECT_EQ(items().size(), 4);
    // The entry that took its place, or the one before it when it was the last.
    EXPECT_EQ(f.window->LogList->currentRow(), NavigationList::kFirstFile);
    EXPECT_EQ(items()[NavigationList::kFirstFile], "b.csv");
    f.window->deleteClicked();
    EXPECT_EQ(f.prompts.questions.value(2), "Delete file: Are you sure? This deletes b.csv.") << "b.csv has no side file";
    EXPECT_EQ(items(), QStringList({"Connect", "Settings", "History"}));
    EXPECT_EQ(f.window->LogList->currentRow(), 0);
    // Delete does nothing on "Connect".
    f.window->deleteClicked();
    EXPECT_EQ(f.prompts.questions.size(), 3);
}

// A side file that cannot be deleted is said; the download file is gone and so is its entry.
TEST_F(WindowTest, DeleteSaysWhenTheSideFileStays)
{
    touch("a.csv");
    touch("a.txt", "Device\tx\r\n");
    const BusyFile busy(location.filePath("a.txt"));
    if (!busy.mounted)
        GTEST_SKIP() << "a file that cannot be deleted needs root";
    openListed();
    select(items().indexOf("a.csv"));
    f.window->deleteClicked();
    EXPECT_FALSE(QFile::exists(location.filePath("a.csv")));
    EXPECT_EQ(f.prompts.messages, QStringList({"The side file could not be deleted: " + location.filePath("a.txt") +
                                               " (Device or resource busy)"}));
    EXPECT_EQ(items(), QStringList({"Connect", "Settings", "History"}));
}

TEST_F(WindowTest, UserEditsMarkTheRowAndTheProgramsDoNot)
{
    f.open();
    PictureWidget& pic = *f.window->GPic;
    EditorRows& rows = f.window->editors;
    for (int i : {3, 4, 5}) {
        rows.Inp[size_t(i)].visible = rows.Volt[size_t(i)].visible = rows.ChkUse[size_t(i)].visible = true;
        rows.Inp[size_t(i)].geometry = rows.Volt[size_t(i)].geometry = QRectF(0, 600 * i, 1500, 300);
    }
    rows.Inp[4].text = "from view";
    RenderContext ctx(pic.image(), rows, f.window->link().state(), f.window->loadedFile());
    f.window->renderDone(ctx);
    EXPECT_EQ(pic.Inp[4]->text(), "from view");
    EXPECT_TRUE(rows.Inp[4].Tag.isEmpty());

    typeInto(pic.Inp[3], "Oven");
    EXPECT_EQ(rows.Inp[3].text, "Oven");
    EXPECT_EQ(rows.Inp[3].Tag, "X");
    EXPECT_EQ(rows.activeKind, EditorRows::Kind::Inp);
    EXPECT_EQ(rows.activeIndex, 3);

    typeInto(pic.Volt[5], "110");
    EXPECT_EQ(rows.Volt[5].text, "110");
    EXPECT_EQ(rows.Inp[5].Tag, "X") << "a voltage edit marks the row's name box";

    rows.clearMarks();
    pic.ChkUse[4]->setFocus();
    EXPECT_TRUE(pumpUntil([&] { return pic.ChkUse[4]->hasFocus(); }));
    pic.ChkUse[4]->click();
    EXPECT_TRUE(rows.ChkUse[4].checked);
    EXPECT_EQ(rows.Inp[4].Tag, "X");

    // Choosing an entry of the list drops every mark.
    f.window->LogList->setCurrentRow(0);
    f.window->listSelect(0);
    EXPECT_FALSE(rows.anyMark());
}

TEST_F(WindowTest, MarkedNameBoxesTurnGrey)
{
    f.open();
    f.window->setNameBoxBackground(6, QColor(192, 192, 192));
    EXPECT_EQ(f.window->GPic->Inp[6]->palette().color(QPalette::Base), QColor(192, 192, 192));
    f.window->setNameBoxBackground(6, Qt::white);
    EXPECT_EQ(f.window->GPic->Inp[6]->palette().color(QPalette::Base), QColor(Qt::white));
}

TEST_F(WindowTest, DownloadAsksForAFileAndShiftFetchesTheWholeMemory)
{
    ASSERT_TRUE(openWithDemoLogger());
    QPushButton* download = f.window->GPic->button(FrameButton::Download);

    f.prompts.fileName.clear();
    press(download, Qt::ShiftModifier);
    f.window->downloadClicked();
    EXPECT_TRUE(f.window->link().DownloadPath.isEmpty()) << "a cancelled dialog starts nothing";

    const QString path = location.filePath("new.CSV");
    f.prompts.fileName = path;
    press(download, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_FALSE(f.window->ShiftDownload);
    press(download, Qt::ShiftModifier);
    EXPECT_TRUE(f.window->ShiftDownload);
    f.window->downloadClicked();
    EXPECT_EQ(f.window->link().DownloadPath, path);
    EXPECT_EQ(f.window->link().downloadWatch().blocks(), 1016);
    EXPECT_EQ(f.window->link().queue().size(), 1016 + 2) << "and the information before and after them";
    EXPECT_EQ(download->text(), "Dwl");
}

// Detail chosen in a file view has no live counterpart: choosing Connect selects Totals, so
// the live view is laid out and rendered again at every tick ("Logger Time" moves on).
TEST_F(WindowTest, ConnectSelectsTotalsAfterAFileViewChoseAnotherView)
{
    touch("a.csv");
    openListed();
    select(items().indexOf("a.csv"));
    f.window->GPic->button(FrameButton::Detail)->click();
    f.window->ShowData();
    ASSERT_EQ(f.window->GPic->selectedView(), ViewButton::Detail);
    select(0);
    EXPECT_EQ(f.window->GPic->selectedView(), ViewButton::Totals);
    EXPECT_TRUE(f.window->GPic->button(FrameButton::Totals)->isChecked());
    EXPECT_TRUE(f.window->redrawPending()) << "the live view asks for its next render";
    f.window->cycle()->tick();
    EXPECT_TRUE(f.window->redrawPending()) << "and again after it";
}

TEST_F(WindowTest, DownloadIntoAPipeOrFolderIsRefusedBeforeItStarts)
{
    ASSERT_TRUE(openWithDemoLogger());
    const QString pipe = location.filePath("pipe.CSV");
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const std::pair<QString, QString> cases[] = {{pipe, "it is not a regular file"}, {location.path(), "it is a folder"}};
    for (const auto& [path, reason] : cases) {
        f.prompts.messages.clear();
        f.prompts.fileName = path;
        f.window->downloadClicked();
        EXPECT_TRUE(f.window->link().DownloadPath.isEmpty());
        EXPECT_TRUE(f.window->link().queue().isEmpty());
        EXPECT_EQ(f.prompts.messages, QStringList{"Download could not be saved: " + path + " (" + reason + ")"});
    }
    EXPECT_TRUE(QFileInfo(pipe).exists() && !QFileInfo(pipe).isFile());
}

TEST_F(WindowTest, ShiftCtrlAltClickOnThePictureEndsUsb)
{
    FakeHid& hid = f.useHid<FakeHid>();
    f.open();
    f.window->ShowData();
    const int before = hid.disconnects;
    press(f.window->GPic, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(hid.disconnects, before);
    press(f.window->GPic, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(hid.disconnects, before + 1);
    f.window.reset();
}

TEST_F(WindowTest, DraggingMovesThePictureWithinTheWindow)
{
    f.open();
    f.window->ShowData();
    PictureWidget* pic = f.window->GPic;
    ASSERT_GT(pic->height(), f.window->centralWidget()->height());
    press(pic, Qt::NoModifier, {10, 300});
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 100), pic->mapToGlobal(QPointF(10, 100)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(pic, &move);
    EXPECT_EQ(pic->y(), -200);
    // Release, then a second drag: it moves by its own distance from where it began.
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(10, 100), pic->mapToGlobal(QPointF(10, 100)), Qt::LeftButton,
                   Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(pic, &up);
    press(pic, Qt::NoModifier, {10, 400});
    QMouseEvent again(QEvent::MouseMove, QPointF(10, 350), pic->mapToGlobal(QPointF(10, 350)), Qt::NoButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(pic, &again);
    EXPECT_EQ(pic->y(), -250);
    f.window->ShowData();
    f.window->ShowData();
    EXPECT_EQ(pic->y(), -250) << "the live view stays where it was dragged to across its renders";
    f.window->LogList->setCurrentRow(1);
    EXPECT_EQ(pic->y(), 0) << "another item of the list starts at the top";
}

// At a large font the live view needs more than the window's room: the picture widens, and
// dragging it sideways or turning the wheel with Shift brings its right edge into the
// window; the live view's renders keep it there.
TEST_F(WindowTest, AWideLiveViewMovesSidewaysToItsRightEdge)
{
    storeSetting(Setting::FontName, "DejaVu Serif");
    storeSetting(Setting::FontSize, "24");
    ASSERT_TRUE(openWithDemoLogger());
    f.window->ShowData();
    PictureWidget* pic = f.window->GPic;
    const int home = f.window->LogList->width();
    const int windowRight = f.window->centralWidget()->width();
    ASSERT_GT(home + pic->width(), windowRight);
    ASSERT_EQ(pic->x(), home);

    const QPointF at(300, 300);
    const QPointF from = pic->mapToGlobal(at);
    press(pic, Qt::NoModifier, at);
    QMouseEvent move(QEvent::MouseMove, at - QPointF(5000, 0), from - QPointF(5000, 0), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(pic, &move);
    QMouseEvent up(QEvent::MouseButtonRelease, at, from - QPointF(5000, 0), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(pic, &up);
    EXPECT_EQ(pic->x() + pic->width(), windowRight) << "no further than its right edge";
    f.window->ShowData();
    EXPECT_EQ(pic->x() + pic->width(), windowRight) << "the live view stays moved across its renders";

    auto turnShifted = [&](int notches) {
        QWheelEvent wheel(at, pic->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::ShiftModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(pic, &wheel);
    };
    turnShifted(100);
    EXPECT_EQ(pic->x(), home) << "back to its place, no further";
    turnShifted(-1);
    EXPECT_NEAR(pic->x(), home - 3 * pic->fontMetrics().height(), 1) << "three lines a notch";
    EXPECT_EQ(pic->y(), 0) << "Shift turns the wheel sideways";
}

TEST_F(WindowTest, ButtonCaptionsTheDeviceNameAndThePortNamesFitAtLargeFonts)
{
    DownloadFileMaker maker = DownloadFileMaker::wideNames();
    maker.setDeviceName("Workshop A");
    ASSERT_TRUE(DownloadFileMaker::write(location.filePath("Dwl0007.CSV"), maker.memoryImageFile()));
    for (const char* size : {"14", "24"}) {
        storeSetting(Setting::FontSize, size);
        openListed();
        select(NavigationList::kFirstFile);
        const PictureWidget* pic = f.window->GPic;
        ASSERT_TRUE(pic->DevName->isVisibleTo(pic));
        for (QPushButton* button : pic->buttons) {
            if (button->isHidden())
                continue;
            const QFontMetrics metrics(button->font());
            EXPECT_LT(metrics.horizontalAdvance(button->text()), button->width()) << button->text().toStdString() << " " << size;
            EXPECT_LE(metrics.height(), button->height()) << button->text().toStdString() << " " << size;
        }
        const QFontMetrics name(pic->DevName->font());
        // The box's frame and margins take about four pixels a side.
        EXPECT_LE(name.horizontalAdvance(pic->DevName->text()) + 8, pic->DevName->width()) << size;
        EXPECT_EQ(pic->DevName->text(), "Workshop A");
        for (int p = 1; p <= 30; ++p) {
            const QLineEdit* box = pic->Inp[size_t(p)];
            ASSERT_TRUE(box->isVisibleTo(pic)) << p;
            EXPECT_EQ(box->text(), "WWWWWWWWWW") << p;
            EXPECT_LE(QFontMetrics(box->font()).horizontalAdvance(box->text()) + 8, box->width()) << p << " at " << size;
        }
        f.window.reset();
    }
}

TEST_F(WindowTest, TheWheelScrollsThePictureWithinTheWindow)
{
    f.open();
    f.window->ShowData();
    PictureWidget* pic = f.window->GPic;
    const int lowest = f.window->centralWidget()->height() - pic->height();
    ASSERT_LT(lowest, -100);
    auto turn = [&](int notches) {
        QWheelEvent wheel(QPointF(10, 100), pic->mapToGlobal(QPointF(10, 100)), QPoint(), QPoint(0, 120 * notches),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(pic, &wheel);
    };
    turn(-1);
    const int step = -pic->y();
    EXPECT_NEAR(step, 3 * pic->fontMetrics().height(), 1);
    turn(-1);
    EXPECT_NEAR(pic->y(), -2 * step, 1);
    turn(1);
    EXPECT_NEAR(pic->y(), -step, 1);
    turn(10);
    EXPECT_EQ(pic->y(), 0);
    turn(-10000);
    EXPECT_EQ(pic->y(), lowest);
    f.window->ShowData();
    EXPECT_EQ(pic->y(), lowest);
}

TEST_F(WindowTest, ProgressBarFillsFromTheLeftAsTheQueueDrains)
{
    f.open();
    f.window->ShowData();
    QWidget* container = f.window->GPic->ProgressContainer;
    ASSERT_GT(container->width(), 20);
    f.window->setProgress(true, 4, 1);
    const QImage quarter = container->grab().toImage();
    f.window->setProgress(true, 4, 3);
    const QImage most = container->grab().toImage();
    const int y = quarter.height() / 2;
    const int x = quarter.width() / 2;
    EXPECT_EQ(QColor(quarter.pixel(quarter.width() / 8, y)), QColor(0, 0, 255));
    EXPECT_NE(QColor(quarter.pixel(x, y)), QColor(0, 0, 255));
    EXPECT_EQ(QColor(most.pixel(x, y)), QColor(0, 0, 255));
}

TEST_F(WindowTest, PrintWithoutAPrinterOffersToSaveTheViewAsAPdf)
{
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "this machine has a printer";
    ASSERT_TRUE(DownloadFileMaker::write(location.filePath("Dwl0007.CSV"), DownloadFileMaker::full30Ports().memoryImageFile()));
    openListed();
    select(NavigationList::kFirstFile);
    const QString pdf = location.filePath("chosen.pdf");
    f.prompts.fileName = pdf;

    f.prompts.answerYes = false; // declined: nothing is asked further, nothing written
    f.window->printClicked();
    EXPECT_EQ(f.prompts.questions, QStringList({"Print: No printer is available. Save the view as a PDF file?"}));
    EXPECT_TRUE(f.prompts.savedFolder.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(pdf));

    f.prompts.answerYes = true;
    f.window->printClicked();
    EXPECT_EQ(f.prompts.savedFolder, location.filePath("Dwl0007.pdf")) << "named after the download file";
    EXPECT_TRUE(f.prompts.messages.isEmpty()) << f.prompts.messages.join(';').toStdString();
    QProcess text;
    text.start("pdftotext", {pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString words = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(words.contains("Total Usage by Port"));
    EXPECT_TRUE(words.contains("Boiler"));

    // A folder that cannot be written is named with the reason.
    f.prompts.fileName = location.filePath("no/such/folder/x.pdf");
    f.window->printClicked();
    ASSERT_EQ(f.prompts.messages.size(), 1);
    EXPECT_TRUE(f.prompts.messages[0].startsWith("The PDF file could not be written: " + f.prompts.fileName))
        << f.prompts.messages[0].toStdString();
}

TEST_F(WindowTest, CopyPutsTheFileOnTheClipboard)
{
    touch("a.csv");
    openListed();
    select(NavigationList::kFirstFile);
    f.window->editors.DevName.text = "Shop";
    f.window->copyClicked();
    EXPECT_EQ(f.prompts.messages, QStringList({"Data copied to clipboard"}));
    const QString text = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(text.startsWith("Shop\r\nPort\t1\t2")) << text.left(40).toStdString();
}

TEST_F(WindowTest, CopyInTheFiguresViewPutsTheFiguresOnTheClipboard)
{
    touch("a.csv");
    openListed();
    select(NavigationList::kFirstFile);
    QPushButton* figures = f.window->findChild<QPushButton*>("Figures");
    ASSERT_NE(figures, nullptr);
    EXPECT_TRUE(figures->isVisible());
    f.window->cycle()->tick(); // the render the selection asked for
    figures->click();
    EXPECT_TRUE(f.window->redrawPending()) << "the Figures view is drawn at the next tick";
    f.window->copyClicked();
    const QString text = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(text.startsWith("port\tname\ttotal\tshare %\t")) << text.left(40).toStdString();
    EXPECT_TRUE(text.endsWith("\r\n"));
}

TEST_F(WindowTest, DemoLoggerDownloadsIntoTheFileLocation)
{
    ASSERT_TRUE(openWithDemoLogger());
    EXPECT_EQ(f.window->LogList->item(0)->text(), "Connect");

    const QString path = location.filePath("Dwl0001.CSV");
    f.prompts.fileName = path;
    f.window->downloadClicked();
    EXPECT_FALSE(f.window->link().queue().isEmpty());
    ASSERT_TRUE(f.tickUntil([&] { return !f.prompts.messages.isEmpty(); }));
    EXPECT_EQ(f.prompts.messages, QStringList({"Data download complete into " + path}));
    EXPECT_TRUE(QFileInfo(path).size() > 0);
    // The next render lists the new file.
    f.window->ShowData();
    EXPECT_TRUE(items().contains("Dwl0001.CSV"));
}

// With the demo logger the window needs no tick of Timer1 to show the logger's data or to
// download it: the logger is polled as soon as it is found, the live view is drawn as the
// answers are in, and a download's first question goes out as the download is asked for.
TEST_F(WindowTest, TheDemoLoggerIsShownAndDownloadedWithoutWaitingForATick)
{
    f.useHid<SimulatedHidLibrary>();
    f.runTimer = true;
    f.open(false);
    f.window->Timer1->setInterval(std::numeric_limits<int>::max()); // no tick comes
    f.window->show();
    const LoggerState& state = f.window->link().state();
    auto liveDataShown = [&] {
        for (int row = 0; row < 30; ++row)
            if (state.PortSerial[size_t(row)] != 0 && !f.window->editors.Inp[size_t(row)].text.trimmed().isEmpty())
                return true;
        return false;
    };
    ASSERT_TRUE(pumpUntil(liveDataShown, QDeadlineTimer(20000)));
    const QString path = location.filePath("Dwl0001.CSV");
    f.prompts.fileName = path;
    f.window->downloadClicked();
    ASSERT_TRUE(pumpUntil([&] { return !f.prompts.messages.isEmpty(); }, QDeadlineTimer(20000)));
    EXPECT_EQ(f.prompts.messages, QStringList({"Data download complete into " + path}));
}

QByteArray portLine(const QString& path, int port)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return "<no file>";
    const QByteArray start = "Port" + QByteArray::number(port).rightJustified(2, '0') + ',';
    for (const QByteArray& line : in.readAll().split('\n'))
        if (line.startsWith(start))
            return line.trimmed();
    return "<no line>";
}

// The voltage and power factor typed into live row 02 stay with port 2 through visits to a
// file view (whose boxes are indexed by port, not by row), and go into every download file,
// also one that ends while a file view is shown. Typed the way the user's locale writes
// numbers.
void WindowTest::liveEntriesStayWithTheirPort(const QString& pf, const QStringList& fileViewPf)
{
    auto select = [&](const QString& item) {
        const QList<QListWidgetItem*> found = f.window->LogList->findItems(item, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << item.toStdString();
        f.window->LogList->setCurrentItem(found[0]);
        f.window->listSelect(f.window->LogList->row(found[0]));
        f.window->ShowData();
    };
    auto download = [&](const QString& name, bool toFileView) {
        f.prompts.messages.clear();
        f.prompts.fileName = location.filePath(name);
        f.window->downloadClicked();
        if (toFileView)
            select("Dwl0001.CSV");
        ASSERT_TRUE(f.tickUntil([&] { return !f.prompts.messages.isEmpty(); }));
        EXPECT_EQ(f.prompts.messages.value(0), "Data download complete into " + f.prompts.fileName);
        f.window->ShowData(); // lists the new file
    };
    PictureWidget& pic = *f.window->GPic;
    f.window->ShowData();
    ASSERT_EQ(pic.Volt[1]->text(), "230");
    retype(pic.Volt[1], "115");
    retype(pic.PF[1], pf);
    f.window->ShowData();
    download("Dwl0001.CSV", false);
    const QByteArray typed = ",115," + QString(pf).replace(',', '.').toLatin1() + ',';
    EXPECT_TRUE(portLine(location.filePath("Dwl0001.CSV"), 2).contains(typed)) << portLine(location.filePath("Dwl0001.CSV"), 2).constData();

    for (int visit = 0; visit < 2; ++visit) {
        select("Dwl0001.CSV");
        EXPECT_EQ(pic.Volt[2]->text(), "115") << "the file view shows port 2 in its box 2";
        EXPECT_EQ(pic.PF[2]->text(), fileViewPf[0]);
        EXPECT_EQ(pic.PF[1]->text(), fileViewPf[1]);
        select("Connect");
        for (int row = 0; row < 30; ++row) {
            EXPECT_EQ(pic.Volt[size_t(row)]->text().toStdString(), row == 1 ? "115" : "230") << "visit " << visit << ", row " << row;
            EXPECT_EQ(pic.PF[size_t(row)]->text(), row == 1 ? pf : "1.0") << "visit " << visit << ", row " << row
                                                                          << ": " << pic.PF[size_t(row)]->text().toStdString();
        }
    }
    download("Dwl0002.CSV", false);
    download("Dwl0003.CSV", true);
    for (const char* name : {"Dwl0002.CSV", "Dwl0003.CSV"}) {
        const QString path = location.filePath(name);
        EXPECT_TRUE(portLine(path, 2).contains(typed)) << name << ": " << portLine(path, 2).constData();
        for (int port : {1, 3, 30})
            EXPECT_TRUE(portLine(path, port).contains(",230,1.0,")) << name << ": " << portLine(path, port).constData();
    }
}

// A download under the name of a deleted or replaced file shows the logger's names, volts and
// power factors, not the edits kept for the old file; a cancelled one keeps those edits.
TEST_F(WindowTest, ANewDownloadUnderAnOldNameShowsTheLoggersValues)
{
    ASSERT_TRUE(openWithDemoLogger());
    PictureWidget& pic = *f.window->GPic;
    const QString first = location.filePath("first.CSV");
    const QString side = location.filePath("first.txt");
    auto showItem = [&](const QString& item) {
        f.window->ShowData(); // lists new files
        select(int(items().indexOf(item)));
    };
    auto download = [&] {
        showItem("Connect");
        f.prompts.messages.clear();
        f.prompts.fileName = first;
        f.window->downloadClicked();
        ASSERT_TRUE(f.tickUntil([&] { return !f.prompts.messages.isEmpty(); }));
        EXPECT_EQ(f.prompts.messages, QStringList{"Data download complete into " + first});
    };
    // Port 7's name, voltage and power factor.
    auto shown = [&] {
        return QStringList{pic.Inp[7]->text(), pic.Volt[7]->text(), pic.PF[7]->text()}.join(" | ").toStdString();
    };
    auto edit = [&] {
        showItem("first.CSV");
        retype(pic.Inp[7], "Band 07");
        retype(pic.Volt[7], "115");
        retype(pic.PF[7], "0.5");
        f.window->cycle()->tick();
        ASSERT_TRUE(QFileInfo(side).isFile());
        f.window->ShowData();
        // The PF box is still the one being typed in: it keeps the text as typed.
        EXPECT_EQ(shown(), "Band 07 | 115 | 0.5");
    };

    download();
    showItem("first.CSV");
    const std::string logger = shown();
    ASSERT_EQ(logger, "Saw 07 | 230 | 1.00");
    edit();

    // Cancelled: the old file and its edits stay.
    showItem("Connect");
    f.prompts.fileName = first;
    f.window->downloadClicked();
    f.window->downloadClicked(); // Yes: cancel it
    EXPECT_FALSE(f.window->link().downloadPending());
    EXPECT_TRUE(QFileInfo(side).isFile());

    // Replaced.
    download();
    EXPECT_FALSE(QFile::exists(side));
    showItem("first.CSV");
    EXPECT_EQ(shown(), logger);

    // Deleted, then downloaded again.
    edit();
    f.window->deleteClicked();
    EXPECT_EQ(f.prompts.questions.value(1), "Delete file: Are you sure? This deletes first.CSV and first.txt.");
    EXPECT_FALSE(QFile::exists(first));
    EXPECT_FALSE(QFile::exists(side));
    download();
    showItem("first.CSV");
    EXPECT_EQ(shown(), logger);
}

TEST_F(WindowTest, LiveEntriesStayWithTheirPortThroughFileViews)
{
    ASSERT_TRUE(openWithDemoLogger());
    liveEntriesStayWithTheirPort("0.5", {"0.50", "1.00"});
}

TEST_F(WindowTest, LiveEntriesStayWithTheirPortInALocaleWithADecimalComma)
{
    struct DefaultLocale {
        const QLocale previous;
        ~DefaultLocale() { QLocale::setDefault(previous); }
    } restore;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ASSERT_TRUE(openWithDemoLogger());
    liveEntriesStayWithTheirPort("0,5", {"0,50", "1,00"});
}

// An edit in a file view is stored by the next tick in the side file beside the download
// file, and the renders after it show the edited values from there.
TEST_F(WindowTest, FileViewEditsGoToTheAnnotationFileAndComeBack)
{
    ASSERT_TRUE(
        DownloadFileMaker::write(location.filePath("Dwl0001.CSV"), DownloadFileMaker::namedPorts().memoryImageFile()));
    openListed();
    select(items().indexOf("Dwl0001.CSV"));
    QLineEdit* name = f.window->GPic->Inp[5];
    ASSERT_EQ(name->text(), "P5");

    typeInto(name, "Boiler");
    f.window->cycle()->tick();
    QFile side(location.filePath("Dwl0001.txt"));
    ASSERT_TRUE(side.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = side.readAll().split('\n');
    ASSERT_EQ(lines.size(), 34);
    EXPECT_TRUE(lines[6].startsWith("5\t0\tBoiler\t\t230\t1\t")) << lines[6].constData();

    f.window->ShowData();
    EXPECT_EQ(f.window->GPic->Inp[5]->text(), "Boiler");
    EXPECT_EQ(f.window->GPic->Inp[6]->text(), "P6");
}

// Port p's name as the side file beside `download` holds it ("<none>" without a side file).
QString sideName(const QString& download, int p)
{
    const QString side = AnnotationFile::pathBeside(download);
    if (!QFileInfo(side).isFile())
        return "<none>";
    AnnotationFile::PortTable ports{};
    AnnotationFile::apply(side, ports);
    return ports[size_t(p)].Name;
}

// An edit typed just before something draws the view again outside the timer's tick (a
// print, or a render after a click or a resize) is neither cleared from its box nor lost: the
// render shows it, and the next tick stores it.
TEST_F(WindowTest, AnEditSurvivesARenderBeforeTheTick)
{
    const QString download = location.filePath("Dwl0001.CSV");
    ASSERT_TRUE(DownloadFileMaker::write(download, DownloadFileMaker::namedPorts().memoryImageFile()));
    openListed();
    select(items().indexOf("Dwl0001.CSV"));
    PictureWidget& pic = *f.window->GPic;
    const bool printer = !QPrinterInfo::defaultPrinter().isNull();
    struct Case {
        const char* what;
        std::function<void()> render;
    };
    const Case cases[] = {
        {"a view button clicked, then a render",
         [&] {
             QTest::mouseClick(pic.button(FrameButton::Detail), Qt::LeftButton);
             f.window->ShowData();
         }},
        {"the window resized, then a render",
         [&] {
             f.window->resize(f.window->width() + 40, f.window->height() + 20);
             QApplication::processEvents();
             f.window->ShowData();
         }},
        {"the shown entry clicked again",
         [&] {
             QListWidget* list = f.window->LogList;
             QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->currentItem()).center());
             f.window->ShowData();
         }},
        {"a print to PDF",
         [&] {
             f.prompts.fileName = location.filePath("view.pdf");
             f.window->printClicked();
         }},
    };
    int port = 3;
    for (const Case& c : cases) {
        if (printer && QString(c.what).contains("PDF"))
            continue; // printing goes to the printer
        ++port;
        f.window->selectView(ViewButton::Totals); // the table has a name box for every port
        f.window->ShowData();
        const std::string typed = QString("Name %1").arg(port).toStdString();
        retype(pic.Inp[size_t(port)], QString::fromStdString(typed));
        c.render();
        EXPECT_EQ(pic.Inp[size_t(port)]->text().toStdString(), typed) << c.what << ": the render shows the edit";
        f.window->cycle()->tick();
        EXPECT_EQ(sideName(download, port).toStdString(), typed) << c.what;
        EXPECT_EQ(pic.Inp[size_t(port)]->text().toStdString(), typed) << c.what;
        f.window->ShowData();
        EXPECT_EQ(pic.Inp[size_t(port)]->text().toStdString(), typed) << c.what << ": it comes back from the side file";
    }
    EXPECT_TRUE(f.prompts.messages.isEmpty()) << f.prompts.messages.join(", ").toStdString();
}

// Edits typed just before another entry is chosen are stored for the file they were typed
// in, not dropped, and not put into the file chosen.
TEST_F(WindowTest, AnEditBeforeAnotherEntryIsChosenGoesToItsOwnFile)
{
    const QString first = location.filePath("first.CSV");
    const QString second = location.filePath("second.CSV");
    for (const QString& path : {first, second})
        ASSERT_TRUE(DownloadFileMaker::write(path, DownloadFileMaker::namedPorts().memoryImageFile()));
    openListed();
    select(items().indexOf("first.CSV"));
    PictureWidget& pic = *f.window->GPic;
    retype(pic.Inp[5], "Boiler");
    retype(pic.Volt[6], "115");

    select(items().indexOf("second.CSV"));
    EXPECT_EQ(pic.Inp[5]->text().toStdString(), "P5") << "the chosen file shows its own names";
    f.window->cycle()->tick();
    EXPECT_EQ(sideName(first, 5).toStdString(), "Boiler");
    EXPECT_EQ(sideName(second, 5).toStdString(), "<none>");

    select(items().indexOf("first.CSV"));
    EXPECT_EQ(pic.Inp[5]->text().toStdString(), "Boiler");
    EXPECT_EQ(pic.Volt[6]->text().toStdString(), "115");
    EXPECT_TRUE(f.prompts.messages.isEmpty()) << f.prompts.messages.join(", ").toStdString();
}

// A side file that cannot be written is said once, with its path and the reason; the window
// goes on and a later edit that can be saved is saved.
TEST_F(WindowTest, AnUnwritableAnnotationFileIsReportedOnce)
{
    DownloadFileMaker m;
    m.setLoggedHours(30);
    m.setRecord(0, 5, 4, 1000);
    ASSERT_TRUE(DownloadFileMaker::write(location.filePath("Dwl0001.CSV"), m.memoryImageFile()));
    const QString side = location.filePath("Dwl0001.txt");
    ASSERT_TRUE(QDir().mkdir(side)); // a folder in its place: not writable, even for root
    openListed();
    select(items().indexOf("Dwl0001.CSV"));

    typeInto(f.window->GPic->Inp[5], "Boiler");
    f.window->cycle()->tick();
    ASSERT_EQ(f.prompts.messages.size(), 1);
    EXPECT_TRUE(f.prompts.messages[0].startsWith("Edits could not be saved: " + side + " (")) << f.prompts.messages[0].toStdString();
    typeInto(f.window->GPic->Inp[6], "Pump");
    f.window->cycle()->tick();
    EXPECT_EQ(f.prompts.messages.size(), 1);

    ASSERT_TRUE(QDir().rmdir(side));
    typeInto(f.window->GPic->Inp[7], "Fan");
    f.window->cycle()->tick();
    EXPECT_TRUE(QFileInfo(side).isFile());
    EXPECT_EQ(f.prompts.messages.size(), 1);
    EXPECT_TRUE(QDir(location.path()).entryList(QDir::Files).size() == 2) << "no temporary file stays";
}

namespace {

// A download file whose name is Windows-1252, not UTF-8 (from a memory stick written on
// Windows): it is listed with a replacement character, opens, and gets its side file under
// the same bytes.
TEST_F(WindowTest, AFileNamedInWindows1252OpensAndKeepsItsSideFile)
{
    DownloadFileMaker m;
    m.setLoggedHours(30);
    m.setRecord(0, 5, 4, 1000);
    const QByteArray folder = QFile::encodeName(location.path());
    // Qt's own removal of the folder cannot name these.
    const auto leftovers = qScopeGuard([&] {
        for (const char* name : {"/K\xFC" "che.CSV", "/K\xFC" "che.txt"})
            unlink(folder + name);
    });
    const QString name = FileName::decode("K\xFC" "che.CSV");
    ASSERT_TRUE(DownloadFileMaker::write(location.path() + "/" + name, m.memoryImageFile()));
    ASSERT_EQ(access(folder + "/K\xFC" "che.CSV", R_OK), 0) << "written under the raw bytes";
    openListed();
    const int row = int(items().indexOf(QString::fromUtf8("K\xEF\xBF\xBD" "che.CSV")));
    ASSERT_GE(row, 2) << items().join(", ").toStdString();
    select(row);
    EXPECT_EQ(f.window->loadedFile().FileFormat, 2);
    EXPECT_GT(f.window->loadedFile().SampleCount, 0) << "the file was read";

    typeInto(f.window->GPic->Inp[5], "Boiler");
    f.window->cycle()->tick();
    EXPECT_TRUE(f.prompts.messages.isEmpty()) << f.prompts.messages.join(", ").toStdString();
    EXPECT_EQ(access(folder + "/K\xFC" "che.txt", R_OK), 0) << "the side file has the same bytes";
}

}

// A logger that stops answering ends the download after 10 s without progress: a message,
// no file, and the progress bar goes.
TEST_F(WindowTest, ADownloadWithoutProgressEndsAfterTenSeconds)
{
    ManualClock clock(QDateTime::currentDateTime());
    f.clock = &clock;
    ASSERT_TRUE(openWithDemoLogger());
    auto& logger = static_cast<SimulatedHidLibrary&>(*f.hid);
    SimFaults silent;
    silent.silentAfter = 1;
    logger.setFaults(silent);

    const QString path = location.filePath("Dwl0002.CSV");
    f.prompts.fileName = path;
    f.window->downloadClicked();
    f.window->cycle()->tick();
    EXPECT_TRUE(f.window->GPic->ProgressContainer->isVisibleTo(f.window->GPic));
    for (int i = 0; i < 45; ++i) {
        clock.advanceMs(200);
        f.window->cycle()->tick();
    }
    EXPECT_TRUE(f.prompts.messages.isEmpty()) << "still within 10 s";
    EXPECT_TRUE(f.window->link().downloadPending());
    for (int i = 0; i < 6; ++i) {
        clock.advanceMs(200);
        f.window->cycle()->tick();
    }
    EXPECT_EQ(f.prompts.messages, QStringList{"Download failed: the logger stopped answering"});
    EXPECT_FALSE(f.window->link().downloadPending());
    EXPECT_TRUE(f.window->link().queue().isEmpty());
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(f.window->GPic->ProgressContainer->isVisibleTo(f.window->GPic));
}

// Unplugging the logger mid-download says so at once, with how far the download came, and
// writes nothing.
TEST_F(WindowTest, AnUnplugMidDownloadIsToldAtOnce)
{
    ASSERT_TRUE(openWithDemoLogger());
    auto& logger = static_cast<SimulatedHidLibrary&>(*f.hid);
    const QString path = location.filePath("Dwl0003.CSV");
    f.prompts.fileName = path;
    f.window->downloadClicked();
    const DownloadWatch& watch = f.window->link().downloadWatch();
    ASSERT_TRUE(f.tickUntil([&] { return watch.blocksAnswered() >= 3; }));
    logger.unplug();
    const QString expected = QStringLiteral("Download failed: the USB logger was unplugged during the download (%1 of %2 blocks)")
                                 .arg(watch.blocksAnswered())
                                 .arg(watch.blocks());
    // No tick of the main timer: the unplug itself tells it.
    ASSERT_TRUE(pumpUntil([&] { return !f.prompts.messages.isEmpty(); }));
    EXPECT_EQ(f.prompts.messages, QStringList{expected});
    EXPECT_FALSE(f.window->link().downloadPending());
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(WindowTest, DownloadWhileOneRunsAsksToCancelIt)
{
    ASSERT_TRUE(openWithDemoLogger());
    const QString path = location.filePath("first.CSV");
    f.prompts.fileName = path;
    f.window->downloadClicked();
    const int queued = f.window->link().queue().size();
    ASSERT_GT(queued, 0);

    const QString question = "Download: A download is running. Cancel it? Nothing will be saved.";
    f.prompts.fileName = location.filePath("second.CSV");
    f.prompts.answerYes = false;
    f.window->downloadClicked();
    EXPECT_EQ(f.prompts.questions, QStringList{question});
    EXPECT_EQ(f.window->link().DownloadPath, path) << "No keeps the download";
    EXPECT_EQ(f.window->link().queue().size(), queued) << "and queues no second one";

    f.prompts.answerYes = true;
    f.window->downloadClicked();
    EXPECT_EQ(f.prompts.questions, QStringList({question, question}));
    EXPECT_FALSE(f.window->link().downloadPending());
    EXPECT_TRUE(f.window->link().queue().isEmpty());
    EXPECT_TRUE(f.prompts.messages.isEmpty());
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(QFile::exists(location.filePath("second.CSV")));
}

// Closing the window while a download runs asks first: No keeps the window and the download,
// Yes ends both and saves nothing. Without a download it closes at once.
TEST_F(WindowTest, ClosingDuringADownloadAsksFirst)
{
    ASSERT_TRUE(openWithDemoLogger());
    const QString path = location.filePath("Dwl0001.CSV");
    f.prompts.fileName = path;
    f.window->downloadClicked();
    ASSERT_TRUE(f.window->link().downloadPending());
    const QString question = "Quit: A download is running. Quit and lose it?";

    f.prompts.answerYes = false;
    EXPECT_FALSE(f.window->close());
    EXPECT_EQ(f.prompts.questions, QStringList{question});
    EXPECT_TRUE(f.window->isVisible());
    EXPECT_EQ(f.window->link().DownloadPath, path) << "No keeps the download";

    f.prompts.answerYes = true;
    EXPECT_TRUE(f.window->close());
    EXPECT_EQ(f.prompts.questions, QStringList({question, question}));
    EXPECT_FALSE(f.window->isVisible());
    EXPECT_FALSE(f.window->link().downloadPending());
    EXPECT_TRUE(f.window->link().queue().isEmpty());
    EXPECT_TRUE(f.prompts.messages.isEmpty());
    EXPECT_FALSE(QFile::exists(path));

    f.window->show();
    EXPECT_TRUE(f.window->close()) << "no download: closed at once";
    EXPECT_EQ(f.prompts.questions.size(), 2);
}

// A question about the running download (cancel it, quit) that is still open when the
// download ends goes, and how it ended is told after it: a Yes would have answered a
// question that no longer stood ("Cancel it?" while the file was being saved).
TEST_F(WindowTest, AQuestionAboutADownloadThatEndsMeanwhileGoes)
{
    ASSERT_TRUE(openWithDemoLogger());
    const QString cancel = "Download: A download is running. Cancel it? Nothing will be saved.";
    const QString quit = "Quit: A download is running. Quit and lose it?";
    struct Case {
        const char* what;
        QString question;
        bool fails; // the download fails meanwhile instead of being saved
    };
    const Case cases[] = {
        {"cancel, the download is saved meanwhile", cancel, false},
        {"quit, the download is saved meanwhile", quit, false},
        {"cancel, the download fails meanwhile", cancel, true},
    };
    int number = 0;
    for (const Case& c : cases) {
        FakePrompts& p = f.prompts;
        p.messages.clear();
        p.questions.clear();
        p.withdrawn.clear();
        p.toldOverQuestion.clear();
        const QString path = location.filePath(QString("Dwl%1.CSV").arg(++number, 4, 10, QChar('0')));
        p.fileName = path;
        f.window->downloadClicked();
        ASSERT_TRUE(f.window->link().downloadPending()) << c.what;
        p.answerYes = true;
        p.whileAsked = [&] {
            if (c.fails)
                f.window->link().emptyQueue(); // nothing left to ask: the download fails
            else
                ASSERT_TRUE(f.tickUntil([&] { return !f.window->link().downloadPending(); })) << c.what;
        };
        if (c.question == quit)
            EXPECT_FALSE(f.window->close()) << c.what;
        else
            f.window->downloadClicked();
        EXPECT_EQ(p.questions, QStringList{c.question}) << c.what;
        EXPECT_EQ(p.withdrawn, QStringList{c.question}) << c.what;
        EXPECT_TRUE(p.toldOverQuestion.isEmpty()) << c.what << ": told while the question was open";
        const QString told = c.fails ? LoggerLink::kDownloadFailed : "Data download complete into " + path;
        EXPECT_EQ(p.messages, QStringList{told}) << c.what;
        EXPECT_EQ(QFile::exists(path), !c.fails) << c.what;
        EXPECT_TRUE(f.window->isVisible()) << c.what;
        EXPECT_FALSE(f.window->link().downloadPending()) << c.what;
    }
}

TEST_F(WindowTest, ResetAsksFirst)
{
    ASSERT_TRUE(openWithDemoLogger());
    const QString question = "Reset: Reset the logger? This erases its memory; download it first if you need the data.";
    f.prompts.answerYes = false;
    f.window->resetClicked();
    EXPECT_EQ(f.prompts.questions, QStringList{question});
    EXPECT_TRUE(f.window->link().queue().isEmpty());
    f.prompts.answerYes = true;
    f.window->resetClicked();
    ASSERT_EQ(f.window->link().queue().size(), 1);
    EXPECT_EQ(f.window->link().queue().head().text, "253003");
}

// With no logger to ask, Download and Reset say so at once, with what to check: no file-save
// dialog, no question about erasing, nothing queued.
TEST_F(WindowTest, DownloadAndResetWithNoLoggerSayWhatToCheck)
{
    f.open();
    f.window->ShowData();
    const QString check = "No logger is connected: check that it is switched on and its cable is plugged in. ";
    const std::pair<bool, QString> cases[] = {{true, check + "ORVA looks for a logger on USB and RS-232."},
                                              {false, check + "ORVA looks for a logger on RS-232; USB is switched off in Settings."}};
    for (const auto& [usb, message] : cases) {
        f.window->SettingsPic->ChkUSB->setChecked(usb);
        f.prompts.messages.clear();
        f.prompts.fileName = location.filePath("nolog.CSV");
        f.window->downloadClicked();
        EXPECT_EQ(f.prompts.messages, QStringList{message});
        f.window->resetClicked();
        EXPECT_EQ(f.prompts.messages, QStringList({message, message}));
        EXPECT_TRUE(f.prompts.savedFolder.isEmpty()) << "no file-save dialog";
        EXPECT_TRUE(f.prompts.questions.isEmpty()) << "no reset question";
        EXPECT_FALSE(f.window->link().downloadPending());
        EXPECT_TRUE(f.window->link().queue().isEmpty());
    }
    EXPECT_FALSE(QFile::exists(location.filePath("nolog.CSV")));
}

// An RS-232 logger at rest: its live view is not drawn again while nothing it shows changes,
// yet a clock that drifts over a minute is still noticed and the standard poll goes out.
TEST_F(WindowTest, AnRS232LoggerAtRestIsPolledWhenItsClockDrifts)
{
    ManualClock clock(QDateTime(QDate(2026, 3, 2), QTime(12, 0)));
    FakeSerial serial;
    f.clock = &clock;
    f.serial = &serial;
    f.open();
    const auto closing = qScopeGuard([&] { f.window.reset(); }); // before the serial ports go
    LoggerState& state = f.window->link().state();
    state.SerialLoggerSeen = true;
    state.LoggerClock = clock.timeOfDay() / 10;
    f.window->requestRender();
    for (int i = 0; i < 5; ++i) {
        clock.advanceMs(200);
        f.window->cycle()->tick();
    }
    ASSERT_TRUE(f.window->link().queue().isEmpty() && serial.sent.empty()) << "the clocks agree: no poll";

    clock.advanceMs(61000);
    f.window->cycle()->tick();
    EXPECT_FALSE(f.window->link().queue().isEmpty() && serial.sent.empty()) << "a minute off: the standard poll";
}

// An RS-232 logger that stops answering: once its poll has gone out three times unheard the
// window shows the connect page again and the daily log stops; when the logger is heard
// again (it announces itself) its live view and the log come back.
TEST_F(WindowTest, AnRS232LoggerThatIsGoneGivesWayToTheConnectPageAndTheLogStops)
{
    ManualClock clock(QDateTime(QDate(2026, 3, 2), QTime(12, 0, 1)));
    FakeSerial serial;
    f.clock = &clock;
    f.serial = &serial;
    f.open();
    const auto closing = qScopeGuard([&] { f.window.reset(); }); // before the serial ports go
    QTemporaryDir logs;
    f.window->cycle()->LogFolder = logs.path();
    PictureWidget& pic = *f.window->GPic;
    LoggerState& state = f.window->link().state();
    auto tick = [&](int ms) {
        clock.advanceMs(ms);
        f.window->cycle()->tick();
        QApplication::processEvents();
    };
    auto logLines = [&] {
        QFile log(QDir(logs.path()).filePath("Log20260302.txt"));
        return log.open(QIODevice::ReadOnly) ? log.readAll().count("\r\n") : 0;
    };
    auto live = [&] { return pic.DevName->isVisibleTo(&pic) && pic.button(FrameButton::Reset)->isVisibleTo(&pic); };
    auto announce = [&] {
        serial.deliver(1, answerFrame(250, 0, blockData(1)) + answerFrame(250, 1, blockData(2)));
        state.LoggerClock = int(clock.timeOfDay() / 10); // the clocks agree: no poll for a minute
    };

    announce();
    tick(200);
    tick(200);
    ASSERT_TRUE(live());
    tick(10000);
    EXPECT_EQ(logLines(), 1);

    // A minute later its clock is off: the standard poll goes out, and nothing answers it.
    tick(61000);
    tick(200);
    ASSERT_FALSE(serial.sent.empty()) << "polled";
    for (int i = 0; i < 100 && live(); ++i)
        tick(200);
    EXPECT_FALSE(live()) << "the connect page";
    EXPECT_EQ(serial.sent.size(), 3u);
    EXPECT_FALSE(pic.DevName->isVisibleTo(&pic));
    const int linesWhenGone = logLines();
    tick(10000);
    tick(10000);
    EXPECT_EQ(logLines(), linesWhenGone) << "no line for a logger that is gone";

    announce();
    tick(200);
    tick(200);
    EXPECT_TRUE(live()) << "its live view again";
    tick(10000);
    EXPECT_EQ(logLines(), linesWhenGone + 1);
}

// Through the live view, a file's views and the live view again, with another unit (the
// same picture with other texts), what the window's picture shows on the screen is the
// picture as drawn: each render's compare covers where the previous one drew and this one did.
TEST_F(WindowTest, TheScreenShowsEveryViewAsDrawn)
{
    DownloadFileMaker m;
    m.setLoggedHours(30);
    m.setRecord(0, 5, 4, 1000);
    ASSERT_TRUE(DownloadFileMaker::write(location.filePath("Dwl0001.CSV"), m.memoryImageFile()));
    ASSERT_TRUE(openWithDemoLogger());
    PictureWidget& pic = *f.window->GPic;
    const auto unit = [&](DisplayUnit u) { f.window->SettingsPic->UnitOption[size_t(u)]->click(); };
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"the live view", [] {}},
        {"the live view in Ah", [&] { unit(DisplayUnit::Current); }},
        {"the live view in kVAh", [&] { unit(DisplayUnit::ApparentPower); }},
        {"the file's Totals view", [&] { select(items().indexOf("Dwl0001.CSV")); }},
        {"the file's Detail view", [&] { pic.button(FrameButton::Detail)->click(); }},
        {"the file's Detail view in Ah", [&] { unit(DisplayUnit::Current); }},
        {"the file's Daily view", [&] { pic.button(FrameButton::Daily)->click(); }},
        {"the file's Totals view again", [&] { pic.button(FrameButton::Totals)->click(); }},
        {"the live view again", [&] { select(items().indexOf("Connect")); }},
    };
    for (const auto& [what, change] : steps) {
        change();
        f.window->ShowData();
        EXPECT_TRUE(pic.shownPicture() == pic.image().image()) << what;
    }
}

namespace {

// A logger on the other side of a pseudo-terminal, answering every question as the simulated
// logger does. It answers from a timer, as a real logger goes on by itself, also while the
// window waits in a dialog.
class LoggerOnPty {
public:
    LoggerOnPty() : logger(LoggerModel::generate({4, 10, 40}))
    {
        QObject::connect(&timer, &QTimer::timeout, [this] { serve(); });
        timer.start(5);
    }
    QString path() const { return pty.slavePath(); }
    // An information answer nobody asked for: how a logger makes itself known on a port.
    void announce() { answer(LoggerProtocol::kInfoHigh, 0, 0); }
    // The questions answered, "HHHLLL" each.
    QStringList heard;

private:
    void serve()
    {
        pending += pty.read(0, QDeadlineTimer(0));
        while (pending.size() >= 8) {
            if (!pending.startsWith("\x01\x03")) {
                pending.remove(0, 1);
                continue;
            }
            const auto byte = [&](int i) { return int(uint8_t(pending[i])); };
            const int high = byte(2);
            const int low = byte(3);
            heard << QuestionQueue::textFor(high * 256 + low);
            answer(high, low, byte(4) * 256 + byte(5));
            pending.remove(0, 8);
        }
    }
    void answer(int high, int low, int parameter)
    {
        if (const auto data = logger.answerSerial(high, low, parameter))
            pty.write(Packets::serialAnswer(high, low, *data));
    }

    PseudoTerminal pty;
    LoggerModel logger;
    QByteArray pending;
    QTimer timer;
};

}

// While "Reset complete" waits for its OK, the main timer and the link go on: the standard
// poll that follows the reset is asked and answered, so the live view shows the reset logger.
// (A box that waited for its OK inside the serial port's receive handler froze them until the
// OK.) With the real message boxes, a real serial port and the timer running.
TEST_F(WindowTest, TheLoggerIsPolledWhileResetCompleteIsOpen)
{
    LoggerOnPty logger;
    QtSerialPorts serial(QStringList{logger.path()});
    f.serial = &serial;
    f.platformPrompts = true;
    f.runTimer = true;
    f.open();
    const auto closing = qScopeGuard([&] { f.window.reset(); }); // before the serial ports go
    LoggerLink& link = f.window->link();
    ASSERT_TRUE(pumpUntil([&] { return serial.isOpen(1); }, QDeadlineTimer(10000)));
    logger.announce();
    ASSERT_TRUE(pumpUntil([&] { return link.state().SerialLoggerSeen && link.queue().isEmpty(); }, QDeadlineTimer(10000)));

    const QString done = QStringLiteral("Reset complete");
    bool polledWhileOpen = false;
    // Looks from a timer, which also runs while a box waits for its OK inside a handler.
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        const QList<QMessageBox*> boxes = openBoxes(done);
        const QStringList afterReset = logger.heard.mid(logger.heard.indexOf("253003") + 1);
        if (boxes.isEmpty() || !logger.heard.contains("253003") || !afterReset.contains("250000") ||
            !afterReset.contains("000002") || !link.queue().isEmpty())
            return;
        polledWhileOpen = true;
        boxes[0]->button(QMessageBox::Ok)->click();
    });
    look.start(5);
    // A box that holds everything up is closed after a while, so that the test ends.
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [&] {
        for (QMessageBox* box : openBoxes(done))
            box->button(QMessageBox::Ok)->click();
    });
    giveUp.start(5000);
    link.reset(); // what Yes to "Reset the logger?" does
    EXPECT_TRUE(pumpUntil([&] { return polledWhileOpen; }, QDeadlineTimer(10000)))
        << "asked after the reset: " << logger.heard.mid(logger.heard.indexOf("253003")).join(' ').toStdString();
}
