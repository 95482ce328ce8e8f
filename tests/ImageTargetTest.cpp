#include "views/ImageTarget.h"

#include <cmath>
#include <functional>
#include <QPainter>
#include <gtest/gtest.h>
#include <utility>

namespace {

// The pixels of the picture that are not white and lie outside the spans where it was drawn.
int pixelsBeyondTheDrawnSpans(ImageTarget& picture)
{
    const QImage& image = picture.image();
    const DrawnSpans& drawn = picture.drawn();
    int beyond = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const DrawnSpans::Span span = drawn.span(y);
        for (int x = 0; x < image.width(); ++x)
            if (row[x] != 0xFFFFFFFF && (span.empty() || x < span.left || x >= span.right))
                ++beyond;
    }
    return beyond;
}

// Every pixel a drawing call changes lies within the spans the picture keeps (a span too
// small would leave stale pixels on the screen): fills, lines of every slope and outlines at
// fractional positions, texts of several fonts, sizes and scripts, at several pixel ratios.
// The spans stay near the drawing: rows far from it are not counted as drawn.
TEST(ImageTarget, DrawnSpansHoldEveryPixelDrawn)
{
    struct Case {
        const char* what;
        std::function<void(ImageTarget&, double offset)> draw;
        bool staysNear = true; // within the top rows of the picture
    };
    const auto text = [](const char* family, double size, bool bold, const char* words) {
        return [=](ImageTarget& t, double offset) {
            t.setFont(QString::fromLatin1(family), size);
            t.setBold(bold);
            t.setCurrent(300 + offset, 450 + offset);
            t.print(QString::fromUtf8(words));
        };
    };
    const std::vector<Case> cases = {
        {"a filled box", [](ImageTarget& t, double o) { t.fillBox(301 + o, 452 + o, 1207 + o, 911 + o, Qt::red); }},
        {"a reversed filled box", [](ImageTarget& t, double o) { t.fillBox(1207 + o, 911 + o, 301 + o, 452 + o, Qt::blue); }},
        {"a thin filled box", [](ImageTarget& t, double o) { t.fillBox(301 + o, 452 + o, 303 + o, 453 + o, Qt::black); }},
        {"a horizontal line", [](ImageTarget& t, double o) { t.line(300 + o, 457 + o, 1500 + o, 457 + o); }},
        {"a vertical line", [](ImageTarget& t, double o) { t.line(307 + o, 1200 + o, 307 + o, 450 + o); }},
        {"a shallow line", [](ImageTarget& t, double o) { t.line(300 + o, 450 + o, 1500 + o, 470 + o); }},
        {"a steep line", [](ImageTarget& t, double o) { t.line(1300 + o, 450 + o, 1310 + o, 1200 + o); }},
        {"a diagonal line upwards", [](ImageTarget& t, double o) { t.line(300 + o, 1200 + o, 1100 + o, 450 + o); }},
        {"an outlined box", [](ImageTarget& t, double o) { t.box(301 + o, 452 + o, 1207 + o, 911 + o, Qt::green); }},
        {"a box outlined as a point", [](ImageTarget& t, double o) { t.box(301 + o, 452 + o, 301 + o, 452 + o); }},
        {"sans text", text("Liberation Sans", 10, false, "Total 12.5 kWh")},
        {"large bold text", text("Liberation Sans", 28, true, "WMW gjpqy")},
        {"small text", text("Liberation Serif", 6, false, "fiffl 0.1")},
        {"serif accents", text("DejaVu Serif", 18, false, "ÅÉÇ ÿ Ŋ")},
        {"mono symbols", text("DejaVu Sans Mono", 14, true, "/\\|_[]{}")},
        {"a missing font", text("No Such Font", 12, false, "Port 30")},
        {"overhanging glyphs", text("Z003", 24, false, "fjffy")},
        {"a line to far beyond the picture", [](ImageTarget& t, double o) { t.line(300 + o, 450 + o, 1e12, 3e11); }, false},
        {"a box from far before it", [](ImageTarget& t, double o) { t.fillBox(-1e13, 450 + o, 600 + o, 900 + o, Qt::red); }},
        {"a line to a point that is not a number",
         [](ImageTarget& t, double o) { t.line(300 + o, 450 + o, std::nan(""), 900 + o); }},
    };
    for (double ratio : {1.0, 1.25, 1.5, 2.0, 3.0}) {
        for (double offset : {0.0, 4.0, 7.5, 11.0}) {
            for (const Case& c : cases) {
                ImageTarget picture(160, 200, ratio);
                picture.trackDrawing(true);
                picture.clear();
                c.draw(picture, offset);
                EXPECT_EQ(pixelsBeyondTheDrawnSpans(picture), 0) << c.what << " at ratio " << ratio << " offset " << offset;
                const int farRow = int(190 * ratio);
                EXPECT_TRUE(!c.staysNear || picture.drawn().span(farRow).empty()) << c.what << " at ratio " << ratio;
            }
        }
    }
}

// Clearing empties the spans; a drawing partly outside the picture is kept clipped to it;
// resizing keeps the spans of the rows that stay and the rows that join come undrawn (white).
// Before tracking starts, and until the next clear, everything counts as drawn.
TEST(ImageTarget, DrawnSpansFollowClearResizeAndTracking)
{
    ImageTarget picture(100, 80, 2.0);
    EXPECT_EQ(picture.drawn().span(10).left, 0);
    EXPECT_EQ(picture.drawn().span(10).right, 200) << "not tracking: everything";
    picture.trackDrawing(true);
    EXPECT_EQ(picture.drawn().span(159).right, 200) << "drawn before tracking started";
    picture.clear();
    for (int y = 0; y < 160; ++y)
        ASSERT_TRUE(picture.drawn().span(y).empty()) << y;

    picture.fillBox(-500, 70 * 15, 90 * 15, 200 * 15, Qt::red); // beyond the left and the bottom
    EXPECT_EQ(pixelsBeyondTheDrawnSpans(picture), 0);
    EXPECT_EQ(picture.drawn().span(159).left, 0);
    EXPECT_TRUE(picture.drawn().span(100).empty());

    picture.setSize(60, 100);
    EXPECT_EQ(picture.drawn().rows(), 200);
    EXPECT_EQ(picture.drawn().span(150).right, 120) << "clipped to the narrower picture";
    EXPECT_TRUE(picture.drawn().span(170).empty()) << "a row that joined";
    EXPECT_EQ(pixelsBeyondTheDrawnSpans(picture), 0);
}

// Resizing keeps what is drawn where it fits and shows white where the picture is new.
TEST(ImageTarget, ResizeKeepsTheDrawingThatFits)
{
    for (double ratio : {1.0, 2.0}) {
        ImageTarget picture(100, 80, ratio);
        picture.fillBox(10 * 15, 10 * 15, 90 * 15, 70 * 15, Qt::red);
        const double heightTwips = picture.scaleHeight();

        picture.setSize(120, 200);
        QImage image = picture.image();
        EXPECT_EQ(image.size(), QSize(int(120 * ratio), int(200 * ratio)));
        EXPECT_EQ(image.pixelColor(int(50 * ratio), int(50 * ratio)), QColor(Qt::red)) << ratio;
        EXPECT_EQ(image.pixelColor(int(110 * ratio), int(50 * ratio)), QColor(Qt::white)) << ratio;
        EXPECT_EQ(image.pixelColor(int(50 * ratio), int(150 * ratio)), QColor(Qt::white)) << ratio;
        EXPECT_DOUBLE_EQ(picture.scaleHeight(), heightTwips * 200 / 80); // twips stay twips

        picture.setSize(60, 40);
        image = picture.image();
        EXPECT_EQ(image.size(), QSize(int(60 * ratio), int(40 * ratio)));
        EXPECT_EQ(image.pixelColor(int(50 * ratio), int(30 * ratio)), QColor(Qt::red)) << ratio;
        EXPECT_EQ(image.pixelColor(int(5 * ratio), int(5 * ratio)), QColor(Qt::white)) << ratio;
        EXPECT_DOUBLE_EQ(image.devicePixelRatio(), ratio);
    }
}

// Growing into reserved rows, shrinking and growing again: the drawing that fits stays, the
// rows that join are white (never what an earlier, taller picture left there), and a copy a
// reader took keeps what it showed. Small stores and stores of many megabytes (whose memory
// is got another way) alike.
TEST(ImageTarget, ReservedRowsComeWhiteAndCopiesStayAsTaken)
{
    for (const auto& [width, ratio] : {std::pair{100, 1.0}, {100, 2.0}, {1400, 1.0}, {1400, 2.0}}) {
        SCOPED_TRACE(width);
        ImageTarget picture(width, 80, ratio);
        picture.reserveHeight(400);
        picture.setSize(width, 300);
        picture.fillBox(0, 250 * 15, 100 * 15, 290 * 15, Qt::blue); // low rows, in the reserve
        picture.fillBox(0, 10 * 15, 50 * 15, 20 * 15, Qt::red);
        const QImage taken = picture.image();

        picture.setSize(width, 100);
        picture.setSize(width, 350);
        const QImage& image = picture.image();
        EXPECT_EQ(image.size(), QSize(int(width * ratio), int(350 * ratio)));
        EXPECT_EQ(image.pixelColor(int(10 * ratio), int(15 * ratio)), QColor(Qt::red)) << ratio;
        EXPECT_EQ(image.pixelColor(int(10 * ratio), int(270 * ratio)), QColor(Qt::white)) << ratio;
        EXPECT_EQ(image.pixelColor(int(10 * ratio), int(340 * ratio)), QColor(Qt::white)) << ratio;

        picture.fillBox(0, 10 * 15, 50 * 15, 20 * 15, Qt::green);
        picture.setSize(width, 500); // beyond the reserve
        EXPECT_EQ(picture.image().pixelColor(int(10 * ratio), int(15 * ratio)), QColor(Qt::green)) << ratio;
        EXPECT_EQ(picture.image().pixelColor(int(10 * ratio), int(450 * ratio)), QColor(Qt::white)) << ratio;
        EXPECT_EQ(taken.size(), QSize(int(width * ratio), int(300 * ratio)));
        EXPECT_EQ(taken.pixelColor(int(10 * ratio), int(15 * ratio)), QColor(Qt::red)) << ratio;
        EXPECT_EQ(taken.pixelColor(int(10 * ratio), int(270 * ratio)), QColor(Qt::blue)) << ratio;
    }
}

// A box's outline has the pixels a cosmetic pen gives it, whether it lies within the
// picture, on its edges, past them, or is thinner than two pixels; at any pixel ratio.
TEST(ImageTarget, BoxOutlinesAreThePensPixels)
{
    struct Case {
        double x1, y1, x2, y2; // twips
        QColor colour;
    };
    const Case cases[] = {
        {150, 150, 1200, 900, Qt::black},        // within, on whole pixels
        {157, 163, 1193.5, 907, Qt::black},      // within, between pixels
        {0, 0, 1500, 1200, Qt::red},             // on the picture's edges
        {-70, 310, 1720, 1290, Qt::blue},        // past them
        {134, 464, 1630, 1757, Qt::blue},        // sides running out of the picture
        {300, 300, 310, 900, Qt::black},         // under a pixel wide
        {300, 300, 900, 322, Qt::black},         // under two pixels tall
        {450, 450, 600, 600, QColor(0, 0, 0, 128)}, // see-through
    };
    for (double ratio : {1.0, 1.5, 2.0}) {
        for (const Case& c : cases) {
            ImageTarget picture(100, 80, ratio);
            picture.box(c.x1, c.y1, c.x2, c.y2, c.colour);
            QImage pen(picture.image().size(), QImage::Format_RGB32);
            pen.setDevicePixelRatio(ratio);
            pen.fill(Qt::white);
            QPainter p(&pen);
            p.setPen(QPen(c.colour, 0));
            p.drawRect(QRectF(QPointF(c.x1 / 15, c.y1 / 15), QPointF(c.x2 / 15, c.y2 / 15)));
            p.end();
            EXPECT_TRUE(picture.image() == pen) << ratio << " " << c.x1 << " " << c.y1 << " " << c.x2 << " " << c.y2;
        }
    }
}

}
