#include "views/ImageTarget.h"

#include <gtest/gtest.h>
#include <utility>

namespace {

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

}
