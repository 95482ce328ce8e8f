#include "support/FullFile.h"

#include "cli/Commands.h"
#include "views/PortColours.h"
#include "views/RecordingTarget.h"

#include <QImage>
#include <QLineEdit>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Renders a view of the full 30-port file with `orva render` and reads the picture back.
// Geometry below is recomputed from the font's metrics: 1400 x 900 pixels at 96 DPI.
struct Rendered {
    static constexpr int kWidth = 1400;
    static constexpr int kHeight = 900;
    FullFile full;
    QImage image;
    double LH = 0;  // twips
    double CW = 0;  // width of "X" in the file views' scale
    double W = kWidth * 15.0;
    double boxHeight = 0; // twips: a one-line box in the font, as the window's name boxes

    explicit Rendered(const char* view)
    {
        const QString out = full.dir.filePath(QStringLiteral("view.png"));
        const int rc = Commands::render({full.path(), QStringLiteral("--view"), QString::fromLatin1(view),
                                         QStringLiteral("--unit"), QStringLiteral("0"), QStringLiteral("--out"), out});
        EXPECT_EQ(rc, 0);
        image.load(out);
        RecordingTarget metrics(kWidth, kHeight);
        metrics.setFont(QStringLiteral("Arial"), 12);
        LH = metrics.textHeight();
        metrics.setHorizontalScale(-W / 20, 1.1 * W);
        CW = metrics.textWidth(QStringLiteral("X"));
        QLineEdit box;
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(12);
        box.setFont(font);
        boxHeight = box.sizeHint().height() * 15.0;
    }
    // x in the file views' scale to pixels.
    double px(double x) const { return (x + W / 20) / (1.1 * W) * kWidth; }
    QColor at(double x, double y) const { return image.pixelColor(int(x), int(y)); }
    // Pixels of `colour` on row y between x1 and x2 (pixels).
    int count(const QColor& colour, double y, double x1, double x2) const
    {
        int n = 0;
        for (int x = int(x1); x < int(x2); ++x)
            n += at(x, y) == colour;
        return n;
    }
};

const PortColours& colours() { return PortColours::standard(); }

TEST(ViewImage, DetailBandsCarryTheirTintsAndBarsWhereDataIs)
{
    Rendered r("detail");
    ASSERT_FALSE(r.image.isNull());
    EXPECT_NEAR(r.image.height(), 4.5 * r.LH * 33 / 15, 1.0);
    const double plotLeft = r.px(14 * r.CW), plotRight = r.px(r.W);
    for (int p : {1, 2, 13, 17, 25, 29}) { // entry 0 is black like the midnight lines
        const double top = 4.5 * r.LH * (p + 1) / 15, base = top + 4 * r.LH / 15;
        const QColor tint = colours().PortTint[size_t(p % 10)], bar = colours().PortColour[size_t(p % 10)];
        const double span = plotRight - plotLeft;
        EXPECT_GT(r.count(tint, top + 0.5 * r.LH / 15, plotLeft, plotRight), 0.6 * span) << p;
        // The memory holds the newest 541 hours of the 87 days: bars only in the last quarter.
        EXPECT_EQ(r.count(bar, base - 2, plotLeft, plotLeft + 0.7 * span), 0) << p;
        EXPECT_GT(r.count(bar, base - 2, plotLeft + 0.75 * span, plotRight), 0.3 * 0.25 * span) << p;
    }
}

TEST(ViewImage, TotalsShareBarsInPortColours)
{
    Rendered r("totals");
    ASSERT_FALSE(r.image.isNull());
    const double RH = (std::max(r.LH, r.boxHeight) + 30) / 15;
    for (int p : {1, 2, 3, 5, 6, 25, 30}) {
        const double y = (p + 3.5) * RH;
        EXPECT_EQ(r.at(r.px(50 * r.CW) + 3, y), colours().PortColour[size_t(p % 10)]) << p;
        EXPECT_EQ(r.at(r.px(50 * r.CW) - 3, y), QColor(Qt::white)) << p;
    }
}

TEST(ViewImage, DailyBarsOnTheLoggedDaysOnly)
{
    Rendered r("daily");
    ASSERT_FALSE(r.image.isNull());
    EXPECT_EQ(r.image.height(), Rendered::kHeight);
    const int days = 87;
    const double y = 0.9 * Rendered::kHeight - 2;
    auto barCentre = [&](int i) { return (i + 1.5) / (days + 3) * Rendered::kWidth; };
    const QColor grey(128, 128, 128);
    for (int i = 66; i < days - 1; ++i)
        EXPECT_EQ(r.at(barCentre(i), y), grey) << i;
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(r.at(barCentre(i), y), QColor(Qt::white)) << i;
    EXPECT_EQ(r.at(barCentre(days), y), QColor(Qt::white)); // the extra empty day
}

TEST(ViewImage, HourlyStacksStartWithPortOne)
{
    Rendered r("hourly");
    ASSERT_FALSE(r.image.isNull());
    const double y = 0.9 * Rendered::kHeight - 2;
    for (int h = 0; h < 24; ++h)
        EXPECT_EQ(r.at((h + 1.5) / 26 * Rendered::kWidth, y), colours().PortColour[1]) << h;
    // Between the stacks the column stays white.
    EXPECT_EQ(r.at((4 + 1.05) / 26 * Rendered::kWidth, y), QColor(Qt::white));
}

TEST(ViewImage, WeekdayGroupsShowSeveralWeeks)
{
    Rendered r("weekdays");
    ASSERT_FALSE(r.image.isNull());
    const double y = 0.9 * Rendered::kHeight - 2;
    auto px = [](double x) { return (x + 0.3) / 9 * Rendered::kWidth; };
    for (int d = 1; d <= 7; ++d) {
        QSet<QRgb> seen;
        for (double x = px((d - 1.2) * 9 / 8); x < px((d - 1.2) * 9 / 8 + 1.8); x += 1)
            seen.insert(r.at(x, y).rgb());
        int weeks = 0;
        for (int w = 1; w <= 5; ++w)
            weeks += seen.contains(colours().PortColour[size_t(w)].rgb());
        EXPECT_GE(weeks, 3) << d;
    }
}

}
