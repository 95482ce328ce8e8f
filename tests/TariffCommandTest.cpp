/*
 * Runs the copy, figures, render and print commands on a made-up download and checks how a tariff
 * turns energy into money. The fixture writes a download into a temporary folder; tariffFile puts
 * a JSON text beside it, copy runs the command and returns its output, and hours turns that output
 * into pairs of time and value. Expected prices come from the tests' own arithmetic or from a
 * second run priced by --cost. A stored tariff takes part in pricing too, so the settings are
 * cleared before a test starts.
 */
#include "support/DownloadFileMaker.h"
#include "support/OrvaProcess.h"
#include "support/StoredSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Port 3 on 1000 V at a power factor of 1, so that an hour's kWh is its ampere-hours: 120
// logged hours from Friday 27 May 2011 00:00 to Wednesday 1 June, each a few Ah, which
// cross weekday peaks, nights, a weekend and the first day of a second price period.
class TariffCommand : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path;

    void SetUp() override
    {
        clearSettings();
        DownloadFileMaker m;
        m.setLoggedHours(120);
        // ports counts from 0, so index 2 is the port that setRecord calls 3.
        m.ports[2].volt = QStringLiteral("1000");
        uint16_t meter = 1000;
        // Slot 120 is included: 121 readings bound 120 hourly differences. The steps cycle from 10
        // to 16 Ah, so neighbouring hours differ, and the last reading is 1000 + 1557 = 2557, far
        // from the 16-bit limit.
        for (int slot = 0; slot <= 120; ++slot) {
            m.setRecord(slot, 3, slot, meter);
            meter = uint16_t(meter + 10 + slot % 7);
        }
        path = dir.filePath(QStringLiteral("Dwl0001.CSV"));
        ASSERT_TRUE(DownloadFileMaker::write(path, m.memoryImageFile(), QDateTime(QDate(2011, 6, 1), QTime(0, 20))));
    }

    // The same name overwrites the earlier file, so a test that needs two tariffs side by side
    // passes a second name.
    QString tariffFile(const char* json, const char* name = "tariff.json") const
    {
        const QString file = dir.filePath(QString::fromLatin1(name));
        QFile f(file);
        // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
        // function that returns one. The same holds in copy.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The text may wait in QFile's buffer until the destructor closes the file on return,
        // which is before a command reads it.
        f.write(json);
        return file;
    }

    QByteArray copy(const QStringList& options) const
    {
        const OrvaRun r = runOrva(QStringList{QStringLiteral("copy"), path} + options);
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        return r.out;
    }

    // The hourly rows of a copy: "yyyy-MM-dd HH:mm" and port 3's value.
    static std::vector<std::pair<QDateTime, double>> hours(const QByteArray& out)
    {
        std::vector<std::pair<QDateTime, double>> rows;
        for (const QByteArray& row : out.split('\n')) {
            // split yields at least one field even for an empty line, so fields[0] exists; a line
            // that does not start with a time is then dropped as an invalid date.
            const QList<QByteArray> fields = row.trimmed().split('\t');
            const QDateTime at = QDateTime::fromString(QString::fromLatin1(fields[0]), QStringLiteral("yyyy-MM-dd HH:mm"));
            if (at.isValid() && fields.size() > 3)
                rows.emplace_back(at, fields[3].toDouble());
        }
        return rows;
    }
};

TEST_F(TariffCommand, OneBandForEveryHourCopiesAsTheCostBox)
{
    const QString tariff =
        tariffFile(R"({"periods": [{"from": "2011-01-01", "bands": [{"days": "Mon-Sun", "hours": "00-24", "price": 0.37}]}]})");
    const QByteArray byCost = copy({QStringLiteral("--unit"), QStringLiteral("3"), QStringLiteral("--cost"), QStringLiteral("0.37")});
    EXPECT_EQ(copy({QStringLiteral("--unit"), QStringLiteral("3"), QStringLiteral("--tariff"), tariff}), byCost);
    // The stored setting prices the same way; --tariff replaces it.
    storeSetting(Setting::Tariff,
                 QStringLiteral(R"({"periods": [{"bands": [{"days": "Mon-Sun", "hours": "00-24", "price": 0.37}]}]})"));
    // Neither --cost nor --tariff is given, so the price can only come from the stored setting.
    EXPECT_EQ(copy({QStringLiteral("--unit"), QStringLiteral("3")}), byCost);
    // Both the stored tariff and --cost would give byCost here, so a different output shows that
    // the file overrode them.
    EXPECT_NE(copy({QStringLiteral("--unit"), QStringLiteral("3"), QStringLiteral("--cost"), QStringLiteral("0.37"),
                    QStringLiteral("--tariff"), tariffFile(R"({"periods": [{"bands": [{"days": "Mon", "hours": "00-24", "price": 1}]}]})", "other.json")}),
              byCost);
    // A stored tariff that is not valid leaves the cost box pricing.
    storeSetting(Setting::Tariff, QStringLiteral("{"));
    EXPECT_EQ(copy({QStringLiteral("--unit"), QStringLiteral("3"), QStringLiteral("--cost"), QStringLiteral("0.37")}), byCost);
}

// Weekday peaks at 0.5 and the rest at 0.25 until Monday 30 May; from Tuesday 31 May on,
// every hour at 2.
TEST_F(TariffCommand, EachHourCostsItsKWhAtItsBandAndPeriod)
{
    // The bands overlap on purpose: Monday 08:00 fits both, and the first in the list gives 0.5.
    const QString tariff = tariffFile(R"({"periods": [
        {"from": "2011-01-01", "bands": [{"days": "Mon-Fri", "hours": "07-22", "price": 0.5},
                                          {"days": "Mon-Sun", "hours": "00-24", "price": 0.25}]},
        {"from": "2011-05-31", "bands": [{"days": "Mon-Sun", "hours": "00-24", "price": 2}]}]})");
    const auto kWh = hours(copy({QStringLiteral("--unit"), QStringLiteral("2")}));
    const auto money = hours(copy({QStringLiteral("--unit"), QStringLiteral("3"), QStringLiteral("--tariff"), tariff}));
    ASSERT_EQ(money.size(), kWh.size());
    ASSERT_GE(kWh.size(), 119u);
    int peaks = 0;
    int used = 0;
    for (size_t i = 0; i < kWh.size(); ++i) {
        const QDateTime at = kWh[i].first;
        const bool peak = at.date().dayOfWeek() <= 5 && at.time().hour() >= 7 && at.time().hour() < 22;
        const double price = at.date() >= QDate(2011, 5, 31) ? 2 : peak ? 0.5 : 0.25;
        // Tuesday 31 May has peak hours too, but they cost 2 and are not counted.
        peaks += peak && price == 0.5;
        EXPECT_EQ(money[i].first, at);
        used += kWh[i].second > 0;
        // Allows for values rounded to three decimals: half a thousandth, plus a little for
        // floating point.
        EXPECT_NEAR(money[i].second, kWh[i].second * price, 0.0005 + 1e-9) << at.toString().toStdString();
    }
    EXPECT_EQ(peaks, 2 * 15); // Friday 27 and Monday 30 May
    EXPECT_EQ(used, 119); // the last hour has no reading after it
}

TEST_F(TariffCommand, ATariffFileThatIsNotValidExitsWith2NamingTheField)
{
    struct Case {
        const char* command;
        const char* json; // nullptr: no such file
        const char* says;
    };
    const Case cases[] = {
        {"copy", nullptr, "--tariff '"},
        {"copy", "{\"periods\": ", "': JSON: "},
        {"copy", R"({"periods": [{"bands": [{"days": "Mon", "hours": "07-25", "price": 1}]}]})",
         "': periods[0].bands[0].hours: \"07-25\" is not HH-HH from 00 to 24"},
        {"figures", R"({"periods": [{"bands": [{"days": "Mo", "hours": "00-24", "price": 1}]}]})", "': periods[0].bands[0].days: "},
        {"render", R"({"periods": [{"bands": [{"days": "Mon", "hours": "00-24"}]}]})", "': periods[0].bands[0].price: "},
        {"print", R"({"periods": []})", "': periods: "},
    };
    for (const Case& c : cases) {
        // none.json is never written, which makes the missing file; the other cases overwrite one
        // tariff.json in turn.
        const QString tariff = c.json ? tariffFile(c.json) : dir.filePath(QStringLiteral("none.json"));
        QStringList args = {QString::fromLatin1(c.command), path, QStringLiteral("--tariff"), tariff};
        // render and print get a place for their output, so that the tariff is the only thing
        // wrong with the call.
        if (QByteArray(c.command) == "render")
            args << QStringLiteral("--out") << dir.filePath(QStringLiteral("out.png"));
        if (QByteArray(c.command) == "print")
            args << QStringLiteral("--pdf") << dir.filePath(QStringLiteral("out.pdf"));
        const OrvaRun r = runOrva(args);
        EXPECT_EQ(r.code, 2) << c.command << " " << (c.json ? c.json : "");
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
}

}
