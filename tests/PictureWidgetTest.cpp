#include "app/PictureWidget.h"
#include "support/PumpUntil.h"
#include "views/ImageTarget.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPushButton>
#include <QScreen>
#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr double kTwips = 15; // per pixel at 96 DPI

// The bare picture on the screen, its controls hidden, with the paint events it gets.
class ShownPicture : public QObject {
public:
    explicit ShownPicture(double ratio) : widget(kTwips, ratio)
    {
        for (QPushButton* b : widget.buttons)
            b->hide();
        widget.setWidthTwips(300 * kTwips);
        widget.setHeightTwips(200 * kTwips);
        widget.installEventFilter(this);
        widget.show();
        pumpUntil([&] { return widget.isVisible() && painted > 0; });
    }
    ImageTarget& target() { return widget.image(); }
    // Shows the picture's changes; the screen repaints them as the posted update arrives.
    void show()
    {
        repainted = QRegion();
        widget.showChanges();
        QApplication::sendPostedEvents();
        QApplication::processEvents();
    }
    // What the screen holds now: the last repaints over the earlier ones.
    QImage screen() const { return widget.screen()->grabWindow(widget.winId()).toImage().convertToFormat(QImage::Format_RGB32); }
    // What a repaint of the whole picture would show.
    QImage fullRepaint() { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    PictureWidget widget;
    int painted = 0;
    QRegion repainted; // since the last show()

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++painted;
            repainted |= static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }
};

// The widget's copy of what the screen shows equals the picture, and so does the screen.
void expectShownAsDrawn(ShownPicture& shown, const std::string& what)
{
    const QImage& picture = shown.target().image();
    EXPECT_TRUE(shown.widget.shownPicture() == picture) << what;
    EXPECT_TRUE(shown.screen() == shown.fullRepaint()) << what << ": the screen kept stale pixels";
}

void text(ImageTarget& t, double x, double y, const char* words, double size = 12)
{
    t.setFont(QStringLiteral("Liberation Sans"), size);
    t.setCurrent(x * kTwips, y * kTwips);
    t.print(QString::fromLatin1(words));
}

// Draw one picture and show it, draw the next and show it: the screen shows the second
// everywhere, where it was drawn and where only the first was.
TEST(PictureWidget, ShowsEveryChangeBetweenTwoPictures)
{
    using Draw = std::function<void(ImageTarget&)>;
    struct Case {
        const char* what;
        Draw first;
        Draw second; // clears first, as a render does, unless the case says otherwise
    };
    const std::vector<Case> cases = {
        {"a box moved", [](ImageTarget& t) { t.fillBox(20 * kTwips, 20 * kTwips, 60 * kTwips, 40 * kTwips, Qt::red); },
         [](ImageTarget& t) {
             t.clear();
             t.fillBox(200 * kTwips, 150 * kTwips, 240 * kTwips, 170 * kTwips, Qt::red);
         }},
        {"a drawing removed",
         [](ImageTarget& t) {
             t.fillBox(20 * kTwips, 20 * kTwips, 60 * kTwips, 40 * kTwips, Qt::blue);
             t.fillBox(150 * kTwips, 120 * kTwips, 290 * kTwips, 190 * kTwips, Qt::green);
         },
         [](ImageTarget& t) {
             t.clear();
             t.fillBox(20 * kTwips, 20 * kTwips, 60 * kTwips, 40 * kTwips, Qt::blue);
         }},
        {"a text shortened", [](ImageTarget& t) { text(t, 10, 100, "Total 12345.6 kWh", 20); },
         [](ImageTarget& t) {
             t.clear();
             text(t, 10, 100, "7 kWh", 20);
         }},
        {"a text moved", [](ImageTarget& t) { text(t, 10, 10, "Port 30 fjy"); },
         [](ImageTarget& t) {
             t.clear();
             text(t, 180, 160, "Port 30 fjy");
         }},
        {"a sloped line moved", [](ImageTarget& t) { t.line(10 * kTwips, 190 * kTwips, 290 * kTwips, 10 * kTwips); },
         [](ImageTarget& t) {
             t.clear();
             t.line(10 * kTwips, 10 * kTwips, 290 * kTwips, 190 * kTwips);
         }},
        {"an outline moved", [](ImageTarget& t) { t.box(30.5 * kTwips, 30.5 * kTwips, 120.5 * kTwips, 80.5 * kTwips); },
         [](ImageTarget& t) {
             t.clear();
             t.box(31 * kTwips, 31 * kTwips, 121 * kTwips, 81 * kTwips);
         }},
        {"the picture shrunk and grew back", [](ImageTarget& t) { t.fillBox(0, 150 * kTwips, 300 * kTwips, 199 * kTwips, Qt::red); },
         [](ImageTarget& t) {
             t.setSize(200, 120);
             t.setSize(300, 200);
         }},
        {"the picture resized and drawn again", [](ImageTarget& t) { text(t, 250, 180, "Port 1"); },
         [](ImageTarget& t) {
             t.clear();
             t.setSize(320, 160);
             text(t, 10, 10, "Port 1");
         }},
        {"drawn over without a clear", [](ImageTarget& t) { t.fillBox(20 * kTwips, 20 * kTwips, 200 * kTwips, 60 * kTwips, Qt::yellow); },
         [](ImageTarget& t) { text(t, 30, 30, "Totals"); }},
        {"nothing changed", [](ImageTarget& t) { text(t, 30, 30, "Totals"); },
         [](ImageTarget& t) {
             t.clear();
             text(t, 30, 30, "Totals");
         }},
    };
    for (double ratio : {1.0, 1.5, 2.0}) {
        for (const Case& c : cases) {
            ShownPicture shown(ratio);
            const std::string what = std::string(c.what) + " at ratio " + std::to_string(ratio);
            shown.target().clear();
            c.first(shown.target());
            shown.show();
            expectShownAsDrawn(shown, what + " (first)");
            c.second(shown.target());
            shown.show();
            expectShownAsDrawn(shown, what);
        }
    }
}

// A render that draws the same picture repaints nothing; a change repaints near it, not
// whole rows of the picture.
TEST(PictureWidget, RepaintsOnlyNearTheChange)
{
    ShownPicture shown(1.0);
    const auto render = [&](const char* value) {
        shown.target().clear();
        text(shown.target(), 10, 10, "Port 1");
        text(shown.target(), 200, 150, value);
        shown.show();
    };
    render("12.5");
    render("12.5");
    EXPECT_TRUE(shown.repainted.isEmpty()) << "an unchanged picture";
    render("13.5");
    EXPECT_FALSE(shown.repainted.isEmpty());
    EXPECT_GE(shown.repainted.boundingRect().left(), 190);
    EXPECT_GE(shown.repainted.boundingRect().top(), 140);
    expectShownAsDrawn(shown, "a changed value");
}

}
