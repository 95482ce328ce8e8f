#include "common/Cp1252.h"
#include "common/DateNumber.h"
#include "common/DisplayUnit.h"
#include "common/NumberText.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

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

// Values that fit are written digit by digit; the text must be the general conversion's.
TEST(NumberText, FormatFixedWritesWhatTheGeneralConversionWrites)
{
    auto general = [](double x, int decimals, const QLocale& locale) {
        const double factor = std::pow(10.0, decimals);
        double scaled = std::fabs(x) * factor;
        scaled = std::floor(scaled + 0.5 + scaled * 4 * std::numeric_limits<double>::epsilon());
        double rounded = std::copysign(scaled / factor, x);
        if (rounded == 0)
            rounded = 0;
        QString text = QString::number(rounded, 'f', decimals);
        if (decimals > 0)
            text.replace(QLatin1Char('.'), locale.decimalPoint());
        return text;
    };
    const std::vector<double> values = {0, -0.0, 0.0004, 0.0005, -0.0005, 0.001, 0.125, -0.125, 0.999, 0.9995, 1, 9.9999,
                                        10, 99.995, 123.4565, -123.4565, 1234567.891, 999999999.9994, -999999999.9996,
                                        1e9, 4.5e9, 1e12, 3.4e38f, -7.25, 0.1f, 2.675, 1.005, 65.535f, 1.0 / 3};
    // Arabic writes a decimal separator of two bytes in UTF-8.
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German), QLocale(QLocale::French), QLocale(QLocale::Arabic)}) {
        for (const double x : values) {
            for (int decimals = 0; decimals <= 4; ++decimals) {
                const QString expected = general(x, decimals, locale);
                EXPECT_EQ(NumberText::formatFixed(x, decimals, locale), expected)
                    << x << " " << decimals << " " << locale.name().toStdString();
                QByteArray utf8 = "x";
                NumberText::appendFixed(utf8, x, decimals, locale.decimalPoint().toUtf8());
                EXPECT_EQ(utf8, "x" + expected.toUtf8()) << x << " " << decimals << " " << locale.name().toStdString();
            }
        }
    }
}

// The reading of a cost per kWh (the settings box, the stored setting and --cost alike) and
// of the live voltage and power-factor boxes: no sign, no blank inside, a decimal comma only
// where the locale writes one.
TEST(NumberText, LeadingNumberReadsDigitsWithOneDecimalSeparator)
{
    const QLocale c = QLocale::c();
    const QLocale german(QLocale::German, QLocale::Germany);
    struct Case {
        const char* text;
        const QLocale& locale;
        double expected;
    };
    const Case cases[] = {
        {"", c, 0},          {"abc", c, 0},           {" 0.25kWh", c, 0.25}, {" 0.25abc", c, 0.25},
        {"0.25", german, 0.25}, {"0,25", german, 0.25}, {"0,25", c, 0},        {"1,5", c, 1},
        {"1 5", c, 1},       {"1 5", german, 1},      {"+2", c, 0},          {"-0.2", c, 0},
        {"-3.5x", c, 0},     {"\t7", c, 7},          {".5", c, 0.5},        {"1.2.3", c, 1.2},
        {"0,2,5", german, 0.2}, {"12", c, 12},        {".", c, 0},
    };
    for (const Case& k : cases)
        EXPECT_DOUBLE_EQ(NumberText::leadingNumber(QString::fromLatin1(k.text), k.locale), k.expected)
            << k.text << " in " << k.locale.name().toStdString();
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

// Power factors through their text and back: the shortest form keeps the value, also for
// very small and very large ones, and the readers of the side file get the same float.
TEST(NumberText, ShortestSingleReadsBackTheSameFloat)
{
    const QLocale c = QLocale::c();
    const QLocale german(QLocale::German, QLocale::Germany);
    struct Case {
        float value;
        const char* text;  // in the C locale
        const char* comma; // with a decimal comma
    };
    const Case cases[] = {
        {0.85f, "0.85", "0,85"},        {1.0f, "1", "1"},                {0.9f, "0.9", "0,9"},
        {1e-10f, "1e-10", "1e-10"},     {1.5e-7f, "1.5e-07", "1,5e-07"}, {3e20f, "3e+20", "3e+20"},
        {123456.7f, "123456.7", "123456,7"}, {0.1234567f, "0.1234567", "0,1234567"},
        {-0.5f, "-0.5", "-0,5"},        {0.0f, "0", "0"},                {1234567.0f, "1234567", "1234567"},
    };
    for (const Case& k : cases) {
        const QString text = NumberText::shortestSingle(k.value, c);
        EXPECT_EQ(text, k.text);
        EXPECT_EQ(NumberText::shortestSingle(k.value, german), k.comma);
        const std::optional<float> back = NumberText::toSingle(text, c);
        ASSERT_TRUE(back) << k.text;
        EXPECT_EQ(*back, k.value) << k.text;
        EXPECT_EQ(NumberText::toSingle(NumberText::shortestSingle(k.value, german), german), back) << k.comma;
    }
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
    // The date alone, the day a time of it falls in, for the years a file can name.
    const std::pair<double, QDate> dates[] = {{43252.75, QDate(2018, 6, 1)},       {43253 - 1e-9, QDate(2018, 6, 2)},
                                              {2, QDate(1900, 1, 1)},               {-0.25, QDate(1899, 12, 29)},
                                              {2958465.999, QDate(9999, 12, 31)}, {-693593, QDate(1, 1, 1)}};
    for (const auto& [day, date] : dates) {
        EXPECT_EQ(DateNumber::toDate(day), date) << day;
        EXPECT_EQ(DateNumber::toDate(day), DateNumber::toDateTime(day).date()) << day;
    }
}

// A day number a hair below a whole day is the next day's midnight, never a 24th hour; the
// hour of a time is the hour its text rounded to the second reads.
TEST(DateNumber, NearTheEndOfADayOrAnHourTheRoundedTimeCounts)
{
    const QDate day = QDate(1899, 12, 30).addDays(40000);
    const double second = 1.0 / 86400;
    struct Case {
        const char* name;
        double number;
        QDateTime time;
        int hour;
    };
    const Case cases[] = {
        {"a hair before midnight", 40000 - 1e-10, QDateTime(day, QTime(0, 0)), 0},
        {"0.4 s before 10:00", 40000 + 10.0 / 24 - 0.4 * second, QDateTime(day, QTime(9, 59, 59, 600)), 10},
        {"0.6 s before 10:00", 40000 + 10.0 / 24 - 0.6 * second, QDateTime(day, QTime(9, 59, 59, 400)), 9},
        {"0.4 s before midnight", 40001 - 0.4 * second, QDateTime(day, QTime(23, 59, 59, 600)), 0},
    };
    for (const Case& c : cases) {
        const QDateTime time = DateNumber::toDateTime(c.number);
        EXPECT_TRUE(time.isValid()) << c.name;
        EXPECT_EQ(time, c.time) << c.name << ": " << time.toString(Qt::ISODateWithMs).toStdString();
        EXPECT_EQ(DateNumber::wholeDay(c.number), DateNumber::fromDateTime(c.time.date().startOfDay())) << c.name;
        EXPECT_EQ(DateNumber::weekday(c.number), c.time.date().dayOfWeek() % 7 + 1) << c.name;
        EXPECT_EQ(DateNumber::hourOfDay(c.number), c.hour) << c.name;
    }
}

TEST(Cp1252, RoundTripsTheCodePage)
{
    const QByteArray bytes("\x80 \xe9\x9f", 4);
    const QString text = Cp1252::decode(bytes);
    EXPECT_EQ(text, QString::fromUtf8("€ éŸ"));
    EXPECT_EQ(Cp1252::encode(text), bytes);
    EXPECT_EQ(Cp1252::encode(QString::fromUtf8("ж")), "?");
}

// The stored unit is the button's index as text; only the exact texts "0" to "3" name one.
TEST(DisplayUnit, StoredTextNamesTheUnitExactly)
{
    const std::pair<const char*, std::optional<DisplayUnit>> cases[] = {
        {"0", DisplayUnit::Current}, {"1", DisplayUnit::ApparentPower}, {"2", DisplayUnit::Power},
        {"3", DisplayUnit::Currency}, {"4", std::nullopt}, {"7", std::nullopt}, {"-1", std::nullopt},
        {"01", std::nullopt}, {" 2", std::nullopt}, {"2.0", std::nullopt}, {"", std::nullopt}, {"Power", std::nullopt},
    };
    for (const auto& [text, unit] : cases)
        EXPECT_EQ(displayUnitFromText(text), unit) << text;
    for (const DisplayUnit unit : {DisplayUnit::Current, DisplayUnit::ApparentPower, DisplayUnit::Power, DisplayUnit::Currency})
        EXPECT_EQ(displayUnitFromText(displayUnitText(unit)), unit);
}
