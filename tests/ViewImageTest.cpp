#include "support/FullFile.h"
#include "support/StagedFile.h"

#include "cli/Commands.h"
#include "views/PortColours.h"
#include "views/RecordingTarget.h"

#include <QImage>
#include <QLineEdit>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Renders a view with `orva render` (of the full 30-port file unless told) and reads the
// picture back. Geometry below is recomputed from the font's metrics: 1400 x 900 pixels at 96 DPI.
struct Rendered {
    static constexpr int kWidth = 1400;
    static constexpr int kHeight = 900;
    FullFile full;
    QImage image;
    double LH = 0;  // twips
    double CW = 0;  // width of "X" in the file views' scale
    double W = kWidth * 15.0;
    double boxHeight = 0; // twips: a one-line box in the font, as the window's name boxes

    explicit Rendered(const char* view) : Rendered(view, QString(), {QStringLiteral("--unit"), QStringLiteral("0")}) {}
    Rendered(const char* view, const QString& file, const QStringList& options)
    {
        const QString out = full.dir.filePath(QStringLiteral("view.png"));
        const int rc = Commands::render(QStringList{file.isEmpty() ? full.path() : file, QStringLiteral("--view"),
                                                    QString::fromLatin1(view), QStringLiteral("--out"), out} +
                                        options);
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

// The columns' edges (pixels) on row y of a chart: its boxes' black sides. The columns start
// after the value labels' margin, whose width follows the labels.
std::vector<int> columnEdges(const Rendered& r, int y)
{
    std::vector<int> edges;
    for (int x = 0; x < r.image.width(); ++x)
        if (r.at(x, y) == QColor(Qt::black) && (edges.empty() || edges.back() < x - 1))
            edges.push_back(x);
    return edges;
}

TEST(ViewImage, DailyBarsOnTheLoggedDaysOnly)
{
    Rendered r("daily");
    ASSERT_FALSE(r.image.isNull());
    EXPECT_EQ(r.image.height(), Rendered::kHeight);
    const int days = 87;
    const int y = int(0.9 * Rendered::kHeight) - 2;
    const std::vector<int> edges = columnEdges(r, y);
    ASSERT_EQ(edges.size(), size_t(days + 2)); // one column more than there are days
    auto barCentre = [&](int i) { return (edges[size_t(i)] + edges[size_t(i) + 1]) / 2; };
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
    const int y = int(0.9 * Rendered::kHeight) - 2;
    const std::vector<int> edges = columnEdges(r, y);
    ASSERT_EQ(edges.size(), 25u);
    for (size_t h = 0; h < 24; ++h)
        EXPECT_EQ(r.at((edges[h] + edges[h + 1]) / 2, y), colours().PortColour[1]) << h;
    // Between the stacks the column stays white.
    EXPECT_EQ(r.at(edges[4] + 3, y), QColor(Qt::white));
}

TEST(ViewImage, WeekdayGroupsShowSeveralWeeks)
{
    Rendered r("weekdays");
    ASSERT_FALSE(r.image.isNull());
    const int y = int(0.9 * Rendered::kHeight) - 2;
    const std::vector<int> edges = columnEdges(r, y);
    ASSERT_EQ(edges.size(), 8u);
    for (size_t d = 1; d <= 7; ++d) {
        QSet<QRgb> seen;
        for (int x = edges[d - 1]; x < edges[d]; ++x)
            seen.insert(r.at(x, y).rgb());
        int weeks = 0;
        for (int w = 1; w <= 5; ++w)
            weeks += seen.contains(colours().PortColour[size_t(w)].rgb());
        EXPECT_GE(weeks, 3) << d;
    }
}

// Four weeks from Monday 2 May 2011 00:00, 230 V and a power factor of 1: port p uses p Ah an
// hour (6.9 p at a cost of 30 per kWh), port 1 12 Ah at midnight and at noon (82.8, above
// the Detail's largest full scale of 60). Port 4 has usage but its use box is not ticked
// (in use 2), so the hourly chart stacks it over a scale made without it.
struct PricedAt30 : StagedFile {
    static constexpr int kHours = 28 * 24;
    PricedAt30()
    {
        const int perHour[] = {0, 10, 20, 30, 60}; // tenths of an Ah
        for (int p = 1; p <= 4; ++p) {
            int meter = 1000;
            for (int s = 0; s <= kHours; ++s) {
                maker.setRecord(records++, p, s, uint16_t(meter));
                meter += p == 1 && s % 12 == 0 ? 120 : perHour[p];
            }
        }
        QByteArray lines = "Port\tSN\tName\tNotes\tVolt\tPF\tTotal\tInUse\r\n";
        for (int p = 1; p <= 30; ++p)
            lines += QByteArray::number(p) + "\t" + QByteArray::number(100 + p) + "\tPort " + QByteArray::number(p) +
                     "\t\t230\t1\t0\t" + (p <= 3 ? "1" : p == 4 ? "2" : "0") + "\r\n";
        annotate(lines);
        write(QDateTime(QDate(2011, 5, 30), QTime(0, 20)), kHours);
        ctx.costText = QStringLiteral("30");
    }
    Rendered image(const char* view) const
    {
        return Rendered(view, path(), {QStringLiteral("--unit"), QStringLiteral("3"), QStringLiteral("--cost"), QStringLiteral("30")});
    }
};

// Rows of the picture (pixels) that hold a pixel of `colour`, from `top` on.
std::vector<int> rowsWith(const Rendered& r, const QColor& colour, int top = 0, int bottom = Rendered::kHeight)
{
    const QImage image = r.image.convertToFormat(QImage::Format_RGB32);
    std::vector<int> rows;
    for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        if (std::find(row, row + image.width(), colour.rgb()) != row + image.width())
            rows.push_back(y);
    }
    return rows;
}

TEST(ViewImage, AtACostOf30EveryBarStaysInItsBand)
{
    PricedAt30 f;
    const Rendered detail = f.image("detail");
    ASSERT_FALSE(detail.image.isNull());
    for (int band = 1; band <= 3; ++band) { // ports 1 to 3, in bands 1 to 3
        const double top = 4.5 * detail.LH * (band + 1) / 15, base = top + 4 * detail.LH / 15;
        const std::vector<int> rows = rowsWith(detail, colours().PortColour[size_t(band)]);
        ASSERT_FALSE(rows.empty()) << band;
        EXPECT_GE(rows.front(), int(top) - 1) << "port " << band << " above its band";
        EXPECT_LE(rows.back(), int(base) + 1) << "port " << band << " below its band";
    }

    // The charts in port or week colours (the daily chart's grey is also the grey of the texts'
    // smoothed edges): above their top line and on the row of their hour labels no bar shows.
    for (const char* view : {"hourly", "weekdays"}) {
        const Rendered r = f.image(view);
        ASSERT_FALSE(r.image.isNull());
        const int topLine = int(5 * r.LH / 15), baseLine = int(0.9 * Rendered::kHeight);
        for (int c = 1; c <= 4; ++c) {
            const QColor bar = colours().PortColour[size_t(c)];
            EXPECT_TRUE(rowsWith(r, bar, 0, topLine - 1).empty()) << view << ": a bar above the chart";
            EXPECT_TRUE(rowsWith(r, bar, baseLine + 2, baseLine + int(r.LH / 15)).empty()) << view << ": a bar below it";
        }
    }
}

// A text's area as drawn, in the scale the target ends the render with (a chart's own).
QRectF textArea(RecordingTarget& t, const RecordingTarget::Op& text)
{
    t.setFontSize(text.fontSize);
    t.setBold(text.bold);
    return {text.x1, text.y1, t.textWidth(text.text), t.textHeight()};
}

TEST(ViewImage, AtACostOf30NoTextStandsOnABar)
{
    using Op = RecordingTarget::Op;
    PricedAt30 f;
    for (double size : {12.0, 24.0}) {
        f.ctx.fontSize = size;
        for (ViewButton view : {ViewButton::Detail, ViewButton::Hourly, ViewButton::Daily, ViewButton::Weekdays}) {
            f.renderAgain(view, DisplayUnit::Currency);
            std::vector<QRectF> bars; // filled upwards from their base: band backgrounds and keys are filled downwards
            for (const Op& fill : f.target.ofKind(Op::Fill))
                if (fill.y2 < fill.y1)
                    bars.push_back(QRectF(QPointF(fill.x1, fill.y2), QPointF(fill.x2, fill.y1)));
            ASSERT_FALSE(bars.empty()) << int(view);
            for (const Op& text : f.target.ofKind(Op::Text)) {
                const QRectF area = textArea(f.target, text);
                for (const QRectF& bar : bars)
                    EXPECT_FALSE(area.intersects(bar))
                        << int(view) << " at " << size << " pt: '" << text.text.toStdString() << "' on a bar";
            }
        }
    }
}

}
