#include "views/ImageTarget.h"

#include <gtest/gtest.h>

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

}
