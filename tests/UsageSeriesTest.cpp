/*
 * Checks the hourly series that UsageSeries::fromFile makes of a logger's download file. The tests
 * build a file image in memory, pass it through load(), which reads and decodes it, and compare
 * the series' start time, hours, ports and values with what was put in. hoursText() flattens the
 * hours of one port into a line of text, so that a missing value and a zero stay apart in the
 * expectations. The memory-image tests give load() and fromFile() the same download time, because
 * the hours are counted back from it.
 */
#include "common/DateNumber.h"
#include "files/DownloadFileReader.h"
#include "files/LoadedFile.h"
#include "files/MemoryRecords.h"
#include "files/PortUsage.h"
#include "files/UsageSeries.h"
#include "support/DownloadFileMaker.h"
#include "support/TimeZone.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QDateTime kDownload(QDate(2011, 6, 1), QTime(0, 20));

// The file as a file view loads and decodes it, downloaded (last modified) at `downloaded`.
std::unique_ptr<LoadedFile> load(const QByteArray& text, const QDateTime& downloaded = kDownload)
{
    auto file = std::make_unique<LoadedFile>();
    // The day number is made from local time, so a download time given in UTC, as in the daylight
    // saving cases, is converted first.
    const double day = DateNumber::fromDateTime(downloaded.toLocalTime());
    DownloadFileReader(*file, day, day).read(text);
    // Format 2 holds memory records that must be decoded before the file has hours to show; a file
    // of another format stays as the reader left it.
    if (file->FileFormat == 2)
        MemoryRecords::decode(*file, day, QString());
    return file;
}

// "meter/ah" of each hour of one port, "-" where missing: "200/0 -/6.5 260/-".
QString hoursText(const UsageSeries& series, int port)
{
    QStringList hours;
    const int index = series.portIndex(port);
    for (int h = 0; h < series.hours(); ++h) {
        const UsageSeries::Hour& hour = series.at(index, h);
        // QString::number prints a fraction with six significant digits, so a usage of 12.3
        // compares as "12.3" without the tail of a binary fraction.
        hours << (hour.meter ? QString::number(*hour.meter) : QStringLiteral("-")) + QLatin1Char('/') +
                     (hour.ah ? QString::number(*hour.ah) : QStringLiteral("-"));
    }
    return hours.join(QLatin1Char(' '));
}

TEST(UsageSeries, AFileBecomesTheHoursItShows)
{
    DownloadFileMaker m;
    m.device[0] = 4711;
    m.setDeviceName(QStringLiteral("Rig 7"));
    m.setLoggedHours(30);
    // The meter step is worth a tenth: 1123 - 1000 = 123 gives 12.3 Ah. The usage belongs to slot
    // 4, where the interval begins, and not to slot 5, where it ends.
    m.setRecord(0, 3, 4, 1000);
    m.setRecord(1, 3, 5, 1123);
    m.setPortName(3, QStringLiteral("Boiler"));
    // The array starts at 0, so ports[2] is port 3, while setRecord and setPortName take the port
    // number itself.
    m.ports[2].pf = QStringLiteral("0.9");
    m.ports[2].serial = QStringLiteral("512");
    const std::optional<UsageSeries> series = UsageSeries::fromFile(*load(m.memoryImageFile()), kDownload);
    ASSERT_TRUE(series);
    // Slot 30 is the hour of the download, 2011-06-01 00:00; slot 4, the first with a record, 22:00 two days before.
    EXPECT_EQ(series->startTime().toLocalTime(), QDateTime(QDate(2011, 5, 30), QTime(22, 0)));
    EXPECT_EQ(series->hours(), 27);
    EXPECT_EQ(series->hourStart(26), QDateTime(QDate(2011, 6, 1), QTime(0, 0)).toSecsSinceEpoch());
    // The name comes back filled up with blanks to ten characters; the series does not trim it.
    EXPECT_EQ(series->deviceName(), QStringLiteral("Rig 7     "));
    EXPECT_EQ(series->loggerSerial(), 4711);
    // Ports without a record are in the series too, which is why a port's index is its number less
    // one.
    ASSERT_EQ(series->ports().size(), 30u);
    for (int p = 1; p <= 30; ++p)
        EXPECT_EQ(series->portIndex(p), p - 1);
    EXPECT_EQ(series->ports()[2], (UsageSeries::Port{3, QStringLiteral("Boiler"), 512, 230, 0.9f, true}));
    // Port 3's one hour of usage; after its last reading nothing is known, and other ports hold nothing.
    EXPECT_TRUE(hoursText(*series, 3).startsWith(QStringLiteral("1000/12.3 1123/- -/- ")));
    // Of the 27 hours, the two with a reading show something, which leaves 25.
    EXPECT_EQ(hoursText(*series, 3).count(QStringLiteral("-/-")), 25);
    EXPECT_EQ(hoursText(*series, 1).count(QStringLiteral("-/-")), 27);
}

TEST(UsageSeries, KnownUsageIsTheFilesOwnAndMissingUsageIsNoneThere)
{
    std::unique_ptr<LoadedFile> file = load(DownloadFileMaker::full30Ports().memoryImageFile());
    const std::optional<UsageSeries> series = UsageSeries::fromFile(*file, kDownload);
    ASSERT_TRUE(series);
    // The series was made before this call, so its usage does not depend on the file's usage
    // having been computed first. The comparison below needs the call for cell.Ah.
    PortUsage::compute(*file, DisplayUnit::Current, 0);
    ASSERT_EQ(series->hours(), file->LastSlot - file->FirstSlot + 1);
    int known = 0;
    for (int p = 1; p <= 30; ++p)
        for (int h = 0; h < series->hours(); ++h) {
            const HourCell& cell = file->cell(p, file->FirstSlot + h);
            const UsageSeries::Hour& hour = series->at(p - 1, h);
            EXPECT_EQ(hour.meter.has_value(), cell.Hits != 0) << p << " " << h;
            // A cell cannot say "missing": where the series has no usage, the cell must hold 0.
            EXPECT_EQ(hour.ah.value_or(0), cell.Ah) << p << " " << h;
            known += hour.ah.has_value();
        }
    // More than 15000 hours must have a known usage, or the loop above could pass on missing
    // values and zeros alone.
    EXPECT_GT(known, 30 * 500);
}

TEST(UsageSeries, AnHourWithoutReadingsAroundItIsMissingNotZero)
{
    struct Case {
        const char* what;
        int port;
        std::vector<std::pair<int, int>> records; // slot, meter
        int loggedHours;
        const char* hours; // slots 4 .. loggedHours
    };
    // In the first case the step 260 - 200 = 60 gives 6 Ah, all of it in slot 6, the hour before
    // the next reading; the hours of the gap before that get a known 0. In the second, the first
    // reading counts from zero: 300 gives 30 Ah in slot 5. In the third, the step of 651 and the
    // fall from 1651 to 20 both count as 0, and 20 to 30 gives 1.
    const std::vector<Case> cases = {
        {"a gap carries the reading before it", 5, {{4, 200}, {7, 260}}, 9, "200/0 -/0 -/6 260/- -/- -/-"},
        {"before the first reading", 6, {{6, 300}, {7, 310}}, 8, "-/- -/30 300/1 310/- -/-"},
        {"a step too large and a falling meter are zero", 7, {{4, 1000}, {5, 1651}, {6, 20}, {7, 30}}, 7,
         "1000/0 1651/0 20/1 30/-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DownloadFileMaker m;
        m.setLoggedHours(uint16_t(c.loggedHours));
        int index = 0;
        m.setRecord(index++, 1, 4, 100); // port 1 opens the shown slots at 4
        for (const auto& [slot, meter] : c.records)
            m.setRecord(index++, c.port, slot, uint16_t(meter));
        const std::optional<UsageSeries> series = UsageSeries::fromFile(*load(m.memoryImageFile()), kDownload);
        ASSERT_TRUE(series);
        EXPECT_EQ(hoursText(*series, c.port), QString::fromLatin1(c.hours));
    }
}

TEST(UsageSeries, APerSampleFileHasNone)
{
    // No series at all, as opposed to the empty one of the next test.
    EXPECT_FALSE(UsageSeries::fromFile(*load(PerSampleLine::file(3))));
}

TEST(UsageSeries, AFileWithoutLoggedHoursHasAnEmptySeries)
{
    DownloadFileMaker m;
    // The record alone does not make an hour: without logged hours the series exists but has none,
    // so a caller must check hours() before asking for the last one.
    m.setRecord(0, 1, 4, 100);
    const std::optional<UsageSeries> series = UsageSeries::fromFile(*load(m.memoryImageFile()), kDownload);
    ASSERT_TRUE(series);
    EXPECT_EQ(series->hours(), 0);
}

// The logger counts real hours back from the download; the wall clock may skip or repeat one.
TEST(UsageSeries, EveryHourIsItsOwnInstantAcrossADaylightSavingChange)
{
    // The zone must be set before load() converts a date and before the hours are sorted into
    // local days below.
    const TimeZone berlin("Europe/Berlin");
    struct Case {
        const char* what;
        QDateTime downloaded;
        int loggedHours;
        QDate day;           // a local day the series covers whole, or none
        int hoursOfDay;      // how many of the series' hours fall on it
        QDateTime lastHour;  // the start of the download's hour
    };
    const auto utc = [](int y, int mo, int d, int h, int mi) { return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC); };
    // At 23:20 UTC on 29 October it is 00:20 on the 30th in Berlin. That local day ran from 22:00
    // UTC on the 28th to 23:00 UTC on the 29th, which makes 25 hours. In March the day loses an
    // hour and has 23. The last two cases read 02:30 on the wall clock alike, yet their last hours
    // must differ by one real hour.
    const std::vector<Case> cases = {
        {"the clocks go back", utc(2023, 10, 29, 23, 20), 48, QDate(2023, 10, 29), 25, utc(2023, 10, 29, 23, 0)},
        {"the clocks go forward", utc(2023, 3, 26, 22, 20), 48, QDate(2023, 3, 26), 23, utc(2023, 3, 26, 22, 0)},
        {"downloaded in the first 02:30", utc(2023, 10, 29, 0, 30), 10, {}, 0, utc(2023, 10, 29, 0, 0)},
        {"downloaded in the second 02:30", utc(2023, 10, 29, 1, 30), 10, {}, 0, utc(2023, 10, 29, 1, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DownloadFileMaker m;
        m.setLoggedHours(uint16_t(c.loggedHours));
        // A record in each slot from 1 on makes the series start at slot 1, so hour h is slot h +
        // 1 and the first meter reads 1010.
        for (int s = 1; s <= c.loggedHours; ++s)
            m.setRecord(s - 1, 1, s, uint16_t(1000 + 10 * s));
        const std::optional<UsageSeries> series =
            UsageSeries::fromFile(*load(m.memoryImageFile(), c.downloaded), c.downloaded);
        ASSERT_TRUE(series);
        ASSERT_EQ(series->hours(), c.loggedHours);
        EXPECT_EQ(series->hourStart(series->hours() - 1), c.lastHour.toSecsSinceEpoch());
        int onDay = 0;
        for (int h = 0; h < series->hours(); ++h) {
            EXPECT_EQ(series->at(0, h).meter, 1000 + 10 * (h + 1)) << h; // slot h + 1, each once
            // For the cases without a day, c.day is a null date, which no hour's date equals, so
            // the count stays 0.
            onDay += QDateTime::fromSecsSinceEpoch(series->hourStart(h)).date() == c.day;
        }
        EXPECT_EQ(onDay, c.hoursOfDay);
    }
}

}
