#include "common/DateNumber.h"
#include "files/LoadedFile.h"
#include "views/ClipboardText.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

const QLocale kUs(QLocale::English, QLocale::UnitedStates);

double day(int y, int m, int d)
{
    return DateNumber::fromDateTime(QDateTime(QDate(y, m, d), QTime(0, 0)));
}

QStringList rows(const QString& text)
{
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
    QStringList r = text.split(QStringLiteral("\r\n"));
    r.removeLast();
    return r;
}

QString repeated(const QString& cell, int n = 30)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s += QLatin1Char('\t') + cell;
    return s;
}

LoadedFile thirtySlots()
{
    LoadedFile f;
    f.FileFormat = 2;
    f.StartDate = day(2011, 5, 30);
    f.StartHour = 18;
    f.FirstSlot = 1;
    f.LastSlot = 30;
    for (int p = 1; p <= 30; ++p)
        f.Ports[size_t(p)] = PortRecord{QStringLiteral("P%1").arg(p), 100 + p, 230, 1.0f, QString(), double(p), p % 2};
    f.Ports[2].PF = 0.85f;
    return f;
}

TEST(ClipboardText, PortRows)
{
    const QStringList r = rows(ClipboardText::build(thirtySlots(), QStringLiteral("Rig 7 "), DisplayUnit::Current, kUs));
    EXPECT_EQ(r[0], QStringLiteral("Rig 7 "));
    EXPECT_TRUE(r[1].startsWith(QStringLiteral("Port\t1\t2\t3\t")));
    EXPECT_TRUE(r[1].endsWith(QStringLiteral("\t29\t30")));
    EXPECT_TRUE(r[2].startsWith(QStringLiteral("Name\tP1\tP2\t")));
    EXPECT_TRUE(r[3].startsWith(QStringLiteral("SN\t101\t102\t")));
    EXPECT_EQ(r[4], QStringLiteral("Volt") + repeated(QStringLiteral("230")));
    EXPECT_TRUE(r[5].startsWith(QStringLiteral("PF\t1\t0.85\t1\t")));
    EXPECT_TRUE(r[6].startsWith(QStringLiteral("Total\t1\t2\t3\t"))); // ports not in use too
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(r[i].count(QLatin1Char('\t')), 30) << i;
}

// Slot s is at the first day's midnight + the start hour + s hours, as in the charts: the
// hourly rows and the days the daily rows add up follow that time.
TEST(ClipboardText, HourlyRowsAndDailyRowsAtTheChartsTimes)
{
    struct Case {
        int startHour;
        QStringList hours;      // the rows of slots 1, 5, 6 and 30
        QStringList days;       // the daily rows, port 1 and 2 values
    };
    const Case cases[] = {
        {0,
         {"2011-05-30 01:00", "2011-05-30 05:00", "2011-05-30 06:00", "2011-05-31 06:00"},
         {"2011-05-30\t11.50\t12.30", "2011-05-31\t3.50\t0.00"}},
        {18,
         {"2011-05-30 19:00", "2011-05-30 23:00", "2011-05-31 00:00", "2011-06-01 00:00"},
         {"2011-05-30\t2.50\t12.30", "2011-05-31\t12.00\t0.00", "2011-06-01\t0.50\t0.00"}},
    };
    for (const Case& c : cases) {
        LoadedFile f = thirtySlots();
        f.StartHour = c.startHour;
        for (int s = 1; s <= 30; ++s)
            f.cell(1, s).Ah = 0.5f;
        f.cell(2, 1).Ah = 12.3f;
        f.cell(2, 1).KWh = 99; // another unit's column
        const QStringList r = rows(ClipboardText::build(f, QString(), DisplayUnit::Current, kUs));
        ASSERT_EQ(r.size(), 7 + 30 + 1 + c.days.size()) << c.startHour;
        EXPECT_EQ(r[7], c.hours[0] + QStringLiteral("\t0.500\t12.300") + repeated(QStringLiteral("0.000"), 28));
        EXPECT_TRUE(r[11].startsWith(c.hours[1] + QLatin1Char('\t'))) << r[11].left(20).toStdString();
        EXPECT_TRUE(r[12].startsWith(c.hours[2] + QLatin1Char('\t'))) << r[12].left(20).toStdString();
        EXPECT_TRUE(r[36].startsWith(c.hours[3] + QLatin1Char('\t'))) << r[36].left(20).toStdString();
        EXPECT_EQ(r[37], QString());
        for (qsizetype d = 0; d < c.days.size(); ++d)
            EXPECT_EQ(r[38 + d], c.days[d] + repeated(QStringLiteral("0.00"), 28)) << c.startHour;
    }
}

TEST(ClipboardText, NoRecordsGiveOneEmptyDayRow)
{
    LoadedFile f = thirtySlots();
    f.FirstSlot = 2048;
    const QStringList r = rows(ClipboardText::build(f, QStringLiteral("x"), DisplayUnit::Power, kUs));
    ASSERT_EQ(r.size(), 9);
    EXPECT_EQ(r[7], QString());
    EXPECT_EQ(r[8], repeated(QStringLiteral("0.00")));
}

TEST(ClipboardText, ValuesUseTheUsersDecimalSeparatorAndTheChosenUnit)
{
    LoadedFile f = thirtySlots();
    f.LastSlot = 1;
    f.cell(1, 1).Cost = 1.2345f;
    f.Ports[1].PF = 0.9f;
    const QStringList r = rows(ClipboardText::build(f, QString(), DisplayUnit::Currency, QLocale(QLocale::German, QLocale::Germany)));
    EXPECT_TRUE(r[5].startsWith(QStringLiteral("PF\t0,9\t")));
    EXPECT_TRUE(r[7].startsWith(QStringLiteral("2011-05-30 19:00\t1,235\t0,000\t")));
    EXPECT_TRUE(r[9].startsWith(QStringLiteral("2011-05-30\t1,23\t0,00\t")));
}

}
