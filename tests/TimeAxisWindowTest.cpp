/*
 * Drives the real main window with made-up mouse, wheel and key events and reads the result from
 * the hours the loaded file says it shows. SetUp writes a download, points the stored file
 * location at it, opens the window and brings up the Detail graph. Positions are given as shares
 * of the axis, which at turns into pixels, so a share refers to the range shown at that moment and
 * not to the whole file. The last test compares the picture in the window with the one the render
 * command makes of the same range.
 */
#include "support/DownloadFileMaker.h"
#include "support/StoredSettings.h"
#include "support/WindowFixture.h"

#include "app/PictureWidget.h"
#include "app/frmORVA.h"
#include "cli/Commands.h"
#include "views/ImageTarget.h"
#include "views/NavigationList.h"

#include <QDateTime>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

// Zoom, pan and marking on the Detail graph of the full 30-port file, as a user does them. Its
// axis spans the logger's 2047 hours, 87 days; the file's records fill the last 23 of them,
// from about 0.74 of the way across.
class TimeAxisWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        clearSettings();
        // Stored after the clearing, which would remove it, and before the window opens.
        storeSetting(Setting::FileLocation, location.path());
        ASSERT_TRUE(DownloadFileMaker::write(location.filePath(QStringLiteral("Dwl0001.CSV")),
                                             DownloadFileMaker::full30Ports().memoryImageFile(),
                                             QDateTime(QDate(2011, 6, 1), QTime(0, 20))));
        f.open();
        f.window->ShowData();
        f.window->ShowData();
        f.window->LogList->setCurrentRow(NavigationList::kFirstFile);
        f.window->ShowData();
        pic()->button(FrameButton::Detail)->click();
        f.window->ShowData();
    }
    // Destroys the window while the temporary folder and its download still exist.
    void TearDown() override { f.window.reset(); }

    PictureWidget* pic() const { return f.window->GPic; }
    // The hours the Detail graph shows: the first and the last slot's wall-clock hours.
    std::pair<int, int> shownSlots() const
    {
        const LoadedFile& file = f.window->loadedFile();
        return {file.FirstSlot, file.LastSlot};
    }
    // Both slots are shown, so the count is one more than their difference: slots 0 to 23 are 24
    // hours.
    int shownHours() const { return shownSlots().second - shownSlots().first + 1; }
    // A point on the time axis, `share` of the way across the picture's plot (about).
    QPointF at(double share) const
    {
        // The plot is taken to run from 20% to 98% of the width. In a picture 1000 wide, a share
        // of 0.9 is 200 + 0.9 * 780 = 902. The real margins may differ a little, so tests that
        // depend on the exact spot allow a tolerance.
        const double left = pic()->width() * 0.2;
        const double right = pic()->width() * 0.98;
        return {left + share * (right - left), 300};
    }
    void ctrlWheel(double share, int notches)
    {
        const QPointF p = at(share);
        // Qt counts 120 units for one notch of a wheel. Positive notches zoom in and negative ones
        // out.
        QWheelEvent wheel(p, pic()->mapToGlobal(p), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        // sendEvent returns after the event has been handled, so a test can read the new range at
        // once.
        QCoreApplication::sendEvent(pic(), &wheel);
    }
    void drag(double fromShare, double toShare, Qt::KeyboardModifiers modifiers)
    {
        const QPointF a = at(fromShare), b = at(toShare);
        QMouseEvent down(QEvent::MouseButtonPress, a, pic()->mapToGlobal(a), Qt::LeftButton, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(pic(), &down);
        // A move has no button of its own, but the left one is reported as held; on the release it
        // is the other way round.
        QMouseEvent move(QEvent::MouseMove, b, pic()->mapToGlobal(b), Qt::NoButton, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(pic(), &move);
        QMouseEvent up(QEvent::MouseButtonRelease, b, pic()->mapToGlobal(b), Qt::LeftButton, Qt::NoButton, modifiers);
        QCoreApplication::sendEvent(pic(), &up);
    }

    QTemporaryDir location;
    WindowFixture f;
};

TEST_F(TimeAxisWindow, CtrlAndTheWheelZoomAroundThePointerDownToADay)
{
    const int whole = shownHours();
    ASSERT_GT(whole, 500);
    const int top = pic()->y();
    ctrlWheel(0.9, 3);
    EXPECT_LT(shownHours(), whole) << "closer";
    EXPECT_EQ(pic()->y(), top) << "the wheel with Ctrl does not scroll";
    // Far more notches than needed, to run into the limit of a day; the 100 notches back do the
    // same at the other end.
    for (int i = 0; i < 20; ++i)
        ctrlWheel(0.9, 3);
    EXPECT_EQ(shownHours(), 24) << "no closer than a day";
    ctrlWheel(0.9, -100);
    EXPECT_EQ(shownHours(), whole) << "back to the whole";
}

TEST_F(TimeAxisWindow, OnceZoomedADragPansAndShiftMarksARange)
{
    drag(0.2, 0.8, Qt::NoModifier);
    EXPECT_EQ(shownSlots().first, f.window->loadedFile().FirstSlot) << "the whole does not pan";
    const auto whole = shownSlots();
    ctrlWheel(0.9, 10); // some 9 days
    const auto zoomed = shownSlots();
    // The zoomed range must leave hours free on both sides, or the drag below could stop at an end
    // and prove nothing.
    ASSERT_GT(zoomed.first, whole.first);
    ASSERT_LT(zoomed.second, whole.second);
    // Dragged to the right: earlier hours come into view.
    drag(0.6, 0.8, Qt::NoModifier);
    EXPECT_LT(shownSlots().first, zoomed.first);
    EXPECT_EQ(shownSlots().second - shownSlots().first, zoomed.second - zoomed.first) << "the width stays";

    // Home shows the whole again; Shift and a drag across a tenth of it marks a tenth.
    QTest::keyClick(f.window.get(), Qt::Key_Home);
    EXPECT_EQ(shownSlots(), whole);
    drag(0.85, 0.95, Qt::ShiftModifier);
    // A tenth of 87 days is about 209 hours. The tolerance of a day covers the approximate margins
    // in at and the rounding to whole hours.
    EXPECT_NEAR(shownHours(), 0.1 * 87 * 24, 24) << "a tenth of the axis";
    // The keys zoom and pan too.
    const int marked = shownHours();
    QTest::keyClick(f.window.get(), Qt::Key_Minus);
    EXPECT_GT(shownHours(), marked);
    // Read again after zooming out, because that moves the first slot as well.
    const int before = shownSlots().first;
    QTest::keyClick(f.window.get(), Qt::Key_Right);
    EXPECT_GT(shownSlots().first, before);
}

TEST_F(TimeAxisWindow, ADoubleClickPicksADayAndAnotherFileStartsWhole)
{
    const QPointF p = at(0.9);
    QMouseEvent twice(QEvent::MouseButtonDblClick, p, pic()->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(pic(), &twice);
    // The point at 0.9 lies in late May, on a day without a clock change, so the day has its full
    // 24 hours.
    EXPECT_EQ(shownHours(), 24);
    // The range holds in the other views: Totals sums that day.
    pic()->button(FrameButton::Totals)->click();
    f.window->ShowData();
    EXPECT_EQ(shownHours(), 24);
    // Choosing the entry again starts with the whole.
    f.window->LogList->setCurrentRow(NavigationList::kConnect);
    f.window->ShowData();
    f.window->LogList->setCurrentRow(NavigationList::kFirstFile);
    f.window->ShowData();
    EXPECT_GT(shownHours(), 500);
}

TEST_F(TimeAxisWindow, AZoomedPictureIsTheRenderOfItsRange)
{
    ctrlWheel(0.9, 8);
    // Dragging to the left brings later hours into view, so the compared range comes from a zoom
    // and a pan together.
    drag(0.7, 0.5, Qt::NoModifier);
    const std::optional<InstantRange> range = f.window->shownRange();
    ASSERT_TRUE(range);
    const QImage shown = pic()->image().image();
    auto hour = [](qint64 t) { return QDateTime::fromSecsSinceEpoch(t).toString(QStringLiteral("yyyy-MM-ddTHH")); };
    const QString png = location.filePath(QStringLiteral("range.png"));
    // The range ends at the first moment no longer shown, while --to names the last hour included,
    // hence the 3600 seconds less: a range up to midnight is asked for as T23. Width and height
    // are passed on because only pictures of equal size can be compared.
    ASSERT_EQ(Commands::render({location.filePath(QStringLiteral("Dwl0001.CSV")), QStringLiteral("--view"), QStringLiteral("detail"),
                                QStringLiteral("--from"), hour(range->from), QStringLiteral("--to"), hour(range->to - 3600),
                                QStringLiteral("--width"), QString::number(shown.width()), QStringLiteral("--height"),
                                QString::number(shown.height()), QStringLiteral("--out"), png}),
              0);
    const QImage rendered = QImage(png).convertToFormat(shown.format());
    // Also stops the test when the PNG could not be loaded, since that image has no size, and
    // keeps the loops inside both pictures.
    ASSERT_EQ(rendered.size(), shown.size());
    // Counting gives one failure with the number of differing pixels instead of one for each of
    // them.
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            differing += shown.pixel(x, y) != rendered.pixel(x, y);
    EXPECT_EQ(differing, 0);
}

}
