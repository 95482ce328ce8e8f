#include "app/FitFont.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <cmath>

namespace {

// The sizes tried one after the other, half a point at a time: what the halving must find.
double firstFittingStep(double chosen, const std::function<bool(double)>& fits)
{
    double size = chosen;
    while (!(size <= FitFont::kSmallest || fits(size)))
        size = std::max(FitFont::kSmallest, size - 0.5);
    return size;
}

// A text that fits up to `largest` points, asked at every size from 1 to 30 by tenths.
TEST(FitFont, HalvingFindsTheSizeSteppingFinds)
{
    for (double largest : {0.0, 5.9, 6.0, 6.2, 7.5, 8.0, 11.9, 12.0, 12.4, 23.5, 24.0, 40.0}) {
        auto fits = [largest](double size) { return size <= largest; };
        for (int tenths = 10; tenths <= 300; ++tenths) {
            const double chosen = tenths / 10.0;
            EXPECT_DOUBLE_EQ(FitFont::largestFitting(chosen, fits), firstFittingStep(chosen, fits))
                << chosen << " pt, fitting up to " << largest;
        }
    }
}

// At 24 points, 36 half points above the smallest size, a text that fits nowhere is measured
// a handful of times, not at every half point.
TEST(FitFont, HalvingMeasuresAFewSizes)
{
    int measured = 0;
    EXPECT_DOUBLE_EQ(FitFont::largestFitting(24, [&](double) { return ++measured, false; }), FitFont::kSmallest);
    EXPECT_LE(measured, 7);
    measured = 0;
    EXPECT_DOUBLE_EQ(FitFont::largestFitting(24, [&](double size) { return ++measured, size <= 13; }), 13);
    EXPECT_LE(measured, 7);
    // An endless size (a damaged setting) is not stepped down from.
    EXPECT_DOUBLE_EQ(FitFont::largestFitting(INFINITY, [](double) { return false; }), FitFont::kSmallest);
}

// The controls of the window and the settings panel get the size that trying every half
// point down gave them, at every size the settings panel sets. Whether a size fits is what
// fitting keeps when asked at that size itself.
TEST(FitFont, ControlsGetTheSizeOfSteppingDown)
{
    QLabel label(QStringLiteral("Display Units"));
    label.setFixedSize(105, 25);
    QPushButton button(QStringLiteral("Liberation Serif 24pt"));
    button.setFixedSize(177, 33);
    QRadioButton option(QStringLiteral("Apparent Power (VA)"));
    option.setFixedSize(185, 27);
    QLineEdit box(QStringLiteral("0.25"));
    box.setFixedSize(41, 27);
    const std::pair<QWidget*, std::function<void(const QFont&)>> controls[] = {
        {&label, [&](const QFont& f) { FitFont::label(&label, f); }},
        {&button, [&](const QFont& f) { FitFont::button(&button, f); }},
        {&option, [&](const QFont& f) { FitFont::button(&option, f); }},
        {&box, [&](const QFont& f) { FitFont::lineEdit(&box, f, QStringLiteral("0.00")); }},
    };
    auto at = [](double size) {
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(size);
        return font;
    };
    int shrunk = 0;
    for (const auto& [control, fit] : controls) {
        for (int halves = 16; halves <= 48; ++halves) {
            const double chosen = halves / 2.0;
            const double stepped = firstFittingStep(chosen, [&](double size) {
                fit(at(size));
                return control->font().pointSizeF() == size;
            });
            fit(at(chosen));
            EXPECT_DOUBLE_EQ(control->font().pointSizeF(), stepped) << control->metaObject()->className() << " at "
                                                                    << chosen << " pt";
            shrunk += stepped < chosen;
        }
    }
    EXPECT_GT(shrunk, 20) << "the controls are small enough to shrink the larger sizes";
}

}
