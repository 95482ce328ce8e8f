#include "common/Cp1252.h"
#include "common/DateNumber.h"
#include "common/NumberText.h"

#include <gtest/gtest.h>

TEST(NumberText, FormatFixedRoundsHalvesAwayFromZero)
{
    const QLocale c = QLocale::c();
    const QLocale german(QLocale::German);
    EXPECT_EQ(NumberText::formatFixed(0.125, 2, c), "0.13");
    EXPECT_EQ(NumberText::formatFixed(-0.125, 2, c), "-0.13");
    EXPECT_EQ(NumberText::formatFixed(2.5, 0, c), "3");
    EXPECT_EQ(NumberText::formatFixed(120.345, 2, c), "120.35");
    EXPECT_EQ(NumberText::formatFixed(-0.0001, 1, c), "0.0");
    EXPECT_EQ(NumberText::formatFixed(1.5, 1, german), "1,5");
}

TEST(NumberText, ValReadsTheLeadingNumber)
{
    EXPECT_EQ(NumberText::val(""), 0);
    EXPECT_EQ(NumberText::val("abc"), 0);
    EXPECT_DOUBLE_EQ(NumberText::val(" 0.25kWh"), 0.25);
    EXPECT_DOUBLE_EQ(NumberText::val("1,5"), 1);
    EXPECT_DOUBLE_EQ(NumberText::val("-3.5x"), -3.5);
}

TEST(NumberText, WholeNumbersRoundHalvesToEven)
{
    EXPECT_EQ(NumberText::roundHalfEven(2.5), 2);
    EXPECT_EQ(NumberText::roundHalfEven(3.5), 4);
    EXPECT_EQ(NumberText::toWholeNumber(" 230 ", QLocale::c()), 230);
    EXPECT_FALSE(NumberText::toWholeNumber("", QLocale::c()));
    EXPECT_FALSE(NumberText::toWholeNumber("abc", QLocale::c()));
    EXPECT_FALSE(NumberText::toWholeNumber("1e20", QLocale::c()));
    // Halves at the ends of the range round out of it: too large, not wrapped round.
    EXPECT_FALSE(NumberText::toWholeNumber("2147483647.5", QLocale::c()));
    EXPECT_EQ(NumberText::toWholeNumber("2147483647.4", QLocale::c()), 2147483647);
    EXPECT_EQ(NumberText::toWholeNumber("-2147483648.5", QLocale::c()), -2147483647 - 1);
    EXPECT_FALSE(NumberText::toWholeNumber("-2147483649", QLocale::c()));
}

TEST(NumberText, ShortestSingleReadsBackTheSameFloat)
{
    const QLocale c = QLocale::c();
    EXPECT_EQ(NumberText::shortestSingle(0.85f, c), "0.85");
    EXPECT_EQ(NumberText::shortestSingle(1.0f, c), "1");
    EXPECT_EQ(NumberText::shortestSingle(0.9f, c), "0.9");
    EXPECT_EQ(NumberText::shortestSingle(0.85f, QLocale(QLocale::German)), "0,85");
}

TEST(DateNumber, CountsDaysFrom1899_12_30)
{
    EXPECT_DOUBLE_EQ(DateNumber::fromDateTime(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), 0);
    EXPECT_DOUBLE_EQ(DateNumber::fromDateTime(QDateTime(QDate(2018, 6, 2), QTime(0, 0))), 43253);
    EXPECT_DOUBLE_EQ(DateNumber::fromDateTime(QDateTime(QDate(2018, 6, 1), QTime(18, 0))), 43252.75);
    EXPECT_EQ(DateNumber::toDateTime(43252.75), QDateTime(QDate(2018, 6, 1), QTime(18, 0)));
    EXPECT_EQ(DateNumber::weekday(43253), 7); // 2018-06-02 was a Saturday
    EXPECT_EQ(DateNumber::wholeDay(43252.75), 43252);
    EXPECT_EQ(DateNumber::hourOfDay(43252.75 - 1e-9), 18);
}

TEST(Cp1252, RoundTripsTheCodePage)
{
    const QByteArray bytes("\x80 \xe9\x9f", 4);
    const QString text = Cp1252::decode(bytes);
    EXPECT_EQ(text, QString::fromUtf8("€ éŸ"));
    EXPECT_EQ(Cp1252::encode(text), bytes);
    EXPECT_EQ(Cp1252::encode(QString::fromUtf8("ж")), "?");
}
