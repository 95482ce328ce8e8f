#include "support/OrvaProcess.h"
#include "support/StoredSettings.h"

#include <QList>
#include <cmath>
#include <gtest/gtest.h>

namespace {

const QString kFull = QStringLiteral(ORVA_TEST_DATA "/full-30ports.CSV");

QList<QList<QByteArray>> rows(const QByteArray& out)
{
    QList<QList<QByteArray>> r;
    for (QByteArray line : out.split('\n')) {
        if (line.isEmpty())
            continue;
        EXPECT_TRUE(line.endsWith('\r'));
        line.chop(1);
        r << line.split('\t');
    }
    return r;
}

// Each port's total is what its hourly rows of `orva copy` add up to, and the row "all" what
// all of them add up to, each hour's figure being off by up to half a thousandth.
TEST(FiguresCommand, TotalsAreTheSumsOfTheCopysHourlyRows)
{
    clearSettings();
    const OrvaRun figures = runOrva({QStringLiteral("figures"), kFull, QStringLiteral("--unit"), QStringLiteral("2")});
    ASSERT_EQ(figures.code, 0) << figures.err.toStdString();
    const OrvaRun copy = runOrva({QStringLiteral("copy"), kFull, QStringLiteral("--unit"), QStringLiteral("2")});
    ASSERT_EQ(copy.code, 0) << copy.err.toStdString();

    const QList<QList<QByteArray>> table = rows(figures.out);
    ASSERT_EQ(table.size(), 1 + 30 + 1);
    EXPECT_EQ(table[0].join('|'), QByteArray("port|name|total|share %|peak value|peak time|mean per hour|mean per day|"
                                             "lowest day|highest day|hours with data|hours in range"));
    EXPECT_EQ(table.last().value(0), QByteArray("all"));

    // The copy's hour rows stand between its six port rows and the empty line.
    std::array<double, 31> sums{};
    int hours = 0;
    const QList<QByteArray> lines = copy.out.split('\n');
    for (qsizetype i = 7; i < lines.size() && lines[i] != "\r"; ++i, ++hours) {
        const QList<QByteArray> cells = lines[i].trimmed().split('\t');
        for (int p = 1; p <= 30; ++p)
            sums[size_t(p)] += cells.value(p).toDouble();
    }
    ASSERT_GT(hours, 24);
    double all = 0;
    for (int p = 1; p <= 30; ++p) {
        SCOPED_TRACE(p);
        const QList<QByteArray>& row = table[p];
        ASSERT_EQ(row.value(0).toInt(), p);
        EXPECT_EQ(row.value(2).toDouble(), std::round(sums[size_t(p)]));
        EXPECT_EQ(row.value(11).toInt(), hours);
        all += sums[size_t(p)];
    }
    EXPECT_NEAR(table.last().value(2).toDouble(), all, 0.5 + 0.0005 * 30 * hours);
}

TEST(FiguresCommand, BadArgumentsExitWithTheUsage)
{
    const OrvaRun r = runOrva({QStringLiteral("figures"), kFull, QStringLiteral("--unit"), QStringLiteral("7")});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains("usage: orva figures FILE")) << r.err.toStdString();
}

}
