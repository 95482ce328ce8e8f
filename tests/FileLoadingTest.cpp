/*
 * Reads download files in their two formats, per-sample lines and memory-image lines, and checks
 * what ends up in a LoadedFile. The reader tests pass text made in memory to readText, which runs
 * a DownloadFileReader with a fixed current time and modification time. The LoadStage tests at the
 * end point a view context at a file on disk and run FileLoadStage, so they also cover the decoded
 * records, the editors and the message for a file without data. Reading leaves fields that no line
 * sets as they were, so a test starts from a fresh LoadedFile unless leftover values are what it
 * checks.
 */
#include "common/Cp1252.h"
#include "common/DateNumber.h"
#include "files/DateTimeText.h"
#include "files/DownloadFileReader.h"
#include "files/DownloadFileWriter.h"
#include "files/LoadedFile.h"
#include "support/DownloadFileMaker.h"
#include "support/ViewFixture.h"
#include "views/FileLoadStage.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QLocale kUs(QLocale::English, QLocale::UnitedStates);

// Gives a local date and time as a day number: whole days plus the time of day as a fraction, so
// one hour is 1 / 24.0.
double at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return DateNumber::fromDateTime(QDateTime(QDate(y, mo, d), QTime(h, mi, s)));
}

// Fixed times keep the results independent of the clock. kModified lies 20 minutes after midnight,
// so taking off even one logged hour moves the start to the day before.
const double kNow = at(2012, 1, 10, 12, 0);
const double kModified = at(2011, 6, 1, 0, 20);

// Runs one reader over the text without clearing f first, so a test can set fields beforehand and
// see which ones the lines leave alone.
void readText(LoadedFile& f, const QByteArray& text, const QLocale& locale = kUs)
{
    DownloadFileReader(f, kNow, kModified, locale).read(text);
}

// Makes one memory-image line: the byte offset between spaces, then 32 words, which cover 64
// bytes. Words not given are written as "0", so the line also sets the rest of its 64 bytes to
// zero.
QByteArray dumpLine(int offset, const std::vector<QByteArray>& words)
{
    QByteArray line = ' ' + QByteArray::number(offset) + ' ';
    for (int k = 0; k < 32; ++k)
        line += ',' + (size_t(k) < words.size() ? words[size_t(k)] : QByteArray("0"));
    return line + "\r\n";
}

// ---- "Port" lines ---------------------------------------------------------------------

struct PortCase {
    const char* line;
    int port; // the entry that changes, -1: none
    const char* name;
    int sn;
    int volt;
    float pf;
};

class PortLineTest : public ::testing::TestWithParam<PortCase> {};

TEST_P(PortLineTest, SetsTheNamedPortOnly)
{
    const PortCase& c = GetParam();
    LoadedFile f;
    for (PortRecord& p : f.Ports) {
        // The old values mark what a line leaves untouched: an expected 99 or 0.5 in a case means
        // that the field was not accepted and kept its value.
        p = PortRecord{QStringLiteral("old"), 99, 99, 0.5f, QString(), 0, 0};
    }
    readText(f, QByteArray(c.line) + "\r\n");
    for (int p = 0; p <= 30; ++p) {
        const PortRecord& r = f.Ports[size_t(p)];
        if (p != c.port) {
            EXPECT_EQ(r.Name, QStringLiteral("old")) << p;
            EXPECT_EQ(r.InUse, 0) << p;
            continue;
        }
        EXPECT_EQ(r.Name, QString::fromLatin1(c.name));
        EXPECT_EQ(r.SN, c.sn);
        EXPECT_EQ(r.Volt, c.volt);
        EXPECT_FLOAT_EQ(r.PF, c.pf);
        EXPECT_EQ(r.InUse, 1);
    }
}

// An empty voltage becomes 0, and an empty or zero PF becomes 1. Numbers may have spaces around
// them, while a name keeps its spaces. A voltage of -5 is turned down like text, so the 99 set by
// the test stays. The word Port needs its capital letter, and its number may have one digit but
// must lie between 0 and 30.
INSTANTIATE_TEST_SUITE_P(
    Conversions, PortLineTest,
    ::testing::Values(PortCase{"Port07,Boiler,4711,230,0.85,1,00000", 7, "Boiler", 4711, 230, 0.85f},
                      PortCase{"Port07,Boiler,4711,,,1,00000", 7, "Boiler", 4711, 0, 1.0f},
                      PortCase{"Port07,Boiler,4711,230,0,1,00000", 7, "Boiler", 4711, 230, 1.0f},
                      PortCase{"Port07, Boiler ,4711, 110 , 0.9 ,1,00000", 7, " Boiler ", 4711, 110, 0.9f},
                      // Fields that are not numbers leave their destination unchanged.
                      PortCase{"Port07,Boiler,abc,x,y,1,00000", 7, "Boiler", 99, 99, 0.5f},
                      PortCase{"Port07,Boiler,4711,-5,0.8,1,00000", 7, "Boiler", 4711, 99, 0.8f},
                      PortCase{"Port00,Zero,1,230,1,1,00000", 0, "Zero", 1, 230, 1.0f},
                      PortCase{"Port30,Last,5,230,1,1,00000", 30, "Last", 5, 230, 1.0f},
                      PortCase{"Port7,Short,5,230,1,1,00000", 7, "Short", 5, 230, 1.0f},
                      PortCase{"Port31,Beyond,5,230,1,1,00000", -1, "", 0, 0, 0},
                      PortCase{"Port-1,Minus,5,230,1,1,00000", -1, "", 0, 0, 0},
                      PortCase{"PortXY,Junk,5,230,1,1,00000", -1, "", 0, 0, 0},
                      PortCase{"port07,Lower,5,230,1,1,00000", -1, "", 0, 0, 0},
                      // A comma in a name makes the line longer than 7 fields.
                      PortCase{"Port07,Boil,er,4711,230,0.85,1,00000", -1, "", 0, 0, 0}));

// ---- "Device" lines -------------------------------------------------------------------

TEST(DeviceLine, GivesMemoryEndAndMaskedLoggedHours)
{
    LoadedFile f;
    // Counting the word Device as field 0, field 5 is the memory end and field 6 the logged hours,
    // of which the low 11 bits count: 4097 & 2047 is 1. With field 8 at 0 the start is one hour
    // before the modification time, here 2011-05-31 23:20.
    readText(f, "Device,1,2,3,4,600,4097,6,0\r\n");
    EXPECT_DOUBLE_EQ(f.MemoryEnd, 600);
    EXPECT_EQ(f.LoggedHours, 4097 & 2047);
    EXPECT_DOUBLE_EQ(f.StartDate, kModified - 1 / 24.0);

    LoadedFile lower;
    readText(lower, "device,1,2,3,4,600,30,6,0\r\n");
    EXPECT_DOUBLE_EQ(lower.MemoryEnd, 0);
    EXPECT_EQ(lower.LoggedHours, 0);
}

// A "Device" line with a start time in field 8 replaces the running minimum of a per-sample file.
TEST(DeviceLine, StartTimeInFieldEightStartsAPerSampleFile)
{
    PerSampleLine s;
    s.time = QStringLiteral("2010-03-05 08:00");
    s.ports[0].sn = QStringLiteral("11");
    LoadedFile f;
    // The sample is later than the start in the device line, so it leaves the start at March 1 and
    // sets the end, the midnight after its own day. The 06:00 of the start is cut off to a whole
    // day.
    readText(f, "Device,1,2,3,4,600,30,6,2010-03-01 06:00\r\n" + s.text());
    EXPECT_DOUBLE_EQ(f.StartDate, at(2010, 3, 1));
    EXPECT_DOUBLE_EQ(f.EndDate, at(2010, 3, 6));
}

// Field 8 is a start only when its leading digits make a number above 0; otherwise the start
// is the file's modification time less the logged hours. A start that is no readable time
// leaves the running minimum.
TEST(DeviceLine, FieldEightIsAStartOnlyWithLeadingDigitsAboveZero)
{
    struct Case {
        const char* field;
        double start;
    };
    const double fromModified = at(2011, 5, 30); // 2011-06-01 00:20 less 30 hours, whole day
    // "0.5" has the leading digit 0 and so counts as no start, while "2010-03-01" begins with
    // 2010. "5" passes that test but is no readable time, so the start stays at the sample's own
    // day, 2012-01-01.
    const Case cases[] = {
        {"0", fromModified},  {"", fromModified},          {" 0", fromModified},
        {"0.5", fromModified}, {"-3", fromModified},        {"abc", fromModified},
        {"00", fromModified}, {"2010-03-01 06:00", at(2010, 3, 1)}, {"2010-03-01", at(2010, 3, 1)},
        {"5", at(2012, 1, 1)},
    };
    PerSampleLine s;
    s.time = QStringLiteral("2012-01-01 08:00");
    s.ports[0].sn = QStringLiteral("11");
    for (const Case& c : cases) {
        LoadedFile f;
        readText(f, s.text() + "Device,1,2,3,4,600,30,6," + QByteArray(c.field) + "\r\n");
        EXPECT_DOUBLE_EQ(f.StartDate, c.start) << c.field;
        EXPECT_DOUBLE_EQ(f.EndDate, at(2012, 1, 2)) << c.field;
    }
}

// ---- per-sample lines -----------------------------------------------------------------

TEST(PerSampleLine, AddsOneSamplePerPortWithASerialNumber)
{
    PerSampleLine s;
    s.time = QStringLiteral("2010-03-05 08:00");
    s.device = QStringLiteral("Old rig");
    // Index 1 here is port 2 in the file: s.ports counts from 0, while f.Ports is indexed by the
    // port number. The fields in order are serial number, name, voltage, PF and sample value.
    s.ports[1] = {QStringLiteral("12"), QStringLiteral(" Pump "), QString(), QString(), QStringLiteral("400")};
    s.ports[4] = {QStringLiteral("15"), QStringLiteral("Fan"), QStringLiteral("110"), QStringLiteral("0.85"),
                  QStringLiteral("7")};
    s.ports[29] = {QStringLiteral("30"), QStringLiteral("Last"), QStringLiteral("0"), QStringLiteral("0"),
                   QStringLiteral("9")};
    ASSERT_EQ(s.text().count(',') + 1, 213);
    LoadedFile f;
    f.Ports[3].Name = QStringLiteral("untouched");
    readText(f, s.text());

    EXPECT_EQ(f.FileFormat, 1);
    EXPECT_EQ(f.DeviceName, QStringLiteral("Old rig"));
    ASSERT_EQ(f.SampleCount, 3);
    ASSERT_EQ(f.Samples.size(), 3u);
    EXPECT_EQ(f.Samples[0].port, 2);
    EXPECT_EQ(f.Samples[0].value, 400);
    EXPECT_EQ(f.Samples[1].port, 5);
    EXPECT_EQ(f.Samples[2].port, 30);
    EXPECT_EQ(f.Samples[2].value, 9);
    EXPECT_DOUBLE_EQ(f.Samples[0].time, at(2010, 3, 5, 8));

    EXPECT_EQ(f.Ports[2].Name, QStringLiteral(" Pump "));
    EXPECT_EQ(f.Ports[2].SN, 12);
    EXPECT_EQ(f.Ports[2].Volt, 230); // an empty voltage means 230 here, unlike a "Port" line
    EXPECT_FLOAT_EQ(f.Ports[2].PF, 1);
    EXPECT_EQ(f.Ports[5].Volt, 110);
    EXPECT_FLOAT_EQ(f.Ports[5].PF, 0.85f);
    EXPECT_EQ(f.Ports[30].Volt, 230);
    EXPECT_FLOAT_EQ(f.Ports[30].PF, 1);
    EXPECT_EQ(f.Ports[3].Name, QStringLiteral("untouched"));
}

TEST(PerSampleLine, DayRangeCoversTheSamplesWholeDays)
{
    QByteArray text;
    for (const char* t : {"2010-03-05 12:00", "2010-03-05 08:00", "2010-03-05 17:00"}) {
        PerSampleLine s;
        s.time = QString::fromLatin1(t);
        s.ports[0].sn = QStringLiteral("1");
        text += s.text();
    }
    LoadedFile f;
    readText(f, text);
    EXPECT_EQ(f.SampleCount, 3);
    // The samples run from 08:00 to 17:00 of one day, yet the range goes from midnight to
    // midnight: its end is the start of the day after the last sample.
    EXPECT_DOUBLE_EQ(f.StartDate, at(2010, 3, 5));
    EXPECT_DOUBLE_EQ(f.EndDate, at(2010, 3, 6));
}

struct TimeCase {
    QString text;
    QLocale locale;
    double expected;
};

TEST(PerSampleLine, AcceptsIsoAndLocaleTimes)
{
    const QLocale de(QLocale::German, QLocale::Germany);
    const QDate d(2010, 3, 5);
    // The locale dates are formatted by QLocale instead of typed out, because its short formats
    // come from locale data that can differ between Qt releases. The US short form of 20:07 is a
    // 12-hour time, so that case also needs PM to be read.
    const std::vector<TimeCase> cases = {
        {QStringLiteral("2010-03-05 08:07"), kUs, at(2010, 3, 5, 8, 7)},
        {QStringLiteral("2010-03-05 8:07:30"), kUs, at(2010, 3, 5, 8, 7, 30)},
        {QStringLiteral("2010-03-05T08:07:30"), kUs, at(2010, 3, 5, 8, 7, 30)},
        {QStringLiteral("2010/03/05 08:07:30"), kUs, at(2010, 3, 5, 8, 7, 30)},
        {kUs.toString(d, QLocale::ShortFormat) + QStringLiteral(" 08:07"), kUs, at(2010, 3, 5, 8, 7)},
        {kUs.toString(d, QLocale::ShortFormat) + QLatin1Char(' ') + kUs.toString(QTime(20, 7), QLocale::ShortFormat),
         kUs, at(2010, 3, 5, 20, 7)},
        {de.toString(d, QLocale::ShortFormat) + QStringLiteral(" 08:07:30"), de, at(2010, 3, 5, 8, 7, 30)},
        // A date alone is that day's midnight.
        {QStringLiteral("2010-03-05"), kUs, at(2010, 3, 5)},
        {QStringLiteral(" 2010/03/05 "), kUs, at(2010, 3, 5)},
        {kUs.toString(d, QLocale::ShortFormat), kUs, at(2010, 3, 5)},
        {de.toString(d, QLocale::ShortFormat), de, at(2010, 3, 5)},
    };
    for (const TimeCase& c : cases) {
        PerSampleLine s;
        s.time = c.text;
        s.ports[0].sn = QStringLiteral("1");
        LoadedFile f;
        readText(f, s.text(), c.locale);
        ASSERT_EQ(f.SampleCount, 1) << c.text.toStdString();
        EXPECT_DOUBLE_EQ(f.Samples[0].time, c.expected) << c.text.toStdString();
    }
}

// The fixed forms are read straight from the bytes; every form, fixed or not, must read as
// the text's way reads it (the locale forms included).
TEST(DateTimeText, BytesReadAsTheTextReads)
{
    const QLocale de(QLocale::German, QLocale::Germany);
    const QLocale gb(QLocale::English, QLocale::UnitedKingdom);
    // The list mixes plain forms with ones at or past a limit: 2000-02-29 exists and 2001-02-29
    // doesn't. The loop checks that both ways agree, not which forms are readable. The literal
    // with a0 is split because the digits of "12:00" would otherwise join the hex escape.
    const std::vector<QByteArray> forms = {
        "2010-03-05 08:07", "2010-03-05 8:07", "2010-03-05 08:07:30", "2010-03-05 8:07:30",
        "2010-03-05T08:07:30", "2010-03-05T8:07", "2010/03/05 08:07:30", "2010/03/05 8:07",
        " 2010-03-05 08:07 ", "\t2010-03-05 08:07:30\t", "2010-03-05  08:07", "2010-03-05 08:07 ",
        "2000-02-29 23:59:59", "2001-02-29 10:00", "2001-04-31 10:00", "0000-01-01 00:00", "9999-12-31 23:59:59",
        "2001-13-01 00:00", "2001-00-10 00:00", "2001-01-00 00:00", "2001-01-01 24:00", "2001-01-01 23:60",
        "2001-01-01 07:05:60", "2001-01-01 7:5", "2001-01-01 007:05", "2001-01-01 12:0", "2001-01-01 1:00:0",
        "2001-1-05 12:00", "2001-01-5 12:00", "2001-01/05 12:00", "2001/01-05 12:00", "201-01-05 12:00",
        "+001-01-05 12:00", "-2001-01-05 12:00", "2001-01-05 12:00x", "2001-01-05 12:00:00.5", "2001-01-05 12.00",
        "2001-01-05\xa0" "12:00", "2001-01-05_12:00", "2001-01-05", "12:00", "", " ", "2011-03-27 02:30",
        "05/03/2010 08:07", "3/5/10 8:07 PM", "05.03.2010 08:07:30", "5. 3. 2010 08:07", "2010-03-05 08:07 PM",
        "yesterday", "2001-01-05 \xff:00",
    };
    for (const QLocale& locale : {kUs, de, gb}) {
        for (const QByteArray& form : forms) {
            const std::optional<double> slow = DateTimeText::parse(Cp1252::decode(form), locale);
            const std::optional<double> fast = DateTimeText::parse(QByteArrayView(form), locale);
            ASSERT_EQ(fast.has_value(), slow.has_value()) << form.toStdString() << " " << locale.name().toStdString();
            if (slow) {
                EXPECT_EQ(*fast, *slow) << form.toStdString() << " " << locale.name().toStdString();
            }
        }
    }
    // The fixed forms read in every locale.
    EXPECT_EQ(DateTimeText::parse(QByteArrayView("2010-03-05 8:07:30"), de), at(2010, 3, 5, 8, 7, 30));
    EXPECT_EQ(DateTimeText::parse(QByteArrayView("2000-02-29T23:59"), kUs), at(2000, 2, 29, 23, 59));
}

// Lines of one port that repeat its fields, change them, or are interrupted by a "Port" line
// leave the record as the last line that set each field.
TEST(PerSampleLine, PortFieldsFollowTheLastLine)
{
    auto line = [](const char* time, const char* sn, const char* name, const char* volt, const char* pf) {
        PerSampleLine s;
        s.time = QString::fromLatin1(time);
        s.device = QStringLiteral("Rig");
        s.ports[2] = {QString::fromLatin1(sn), QString::fromLatin1(name), QString::fromLatin1(volt),
                      QString::fromLatin1(pf), QStringLiteral("5")};
        return s.text();
    };
    struct Case {
        QByteArray text;
        const char* name;
        int sn, volt;
        float pf;
    };
    // In the third case the two sample lines differ only in their time, but the port line between
    // them has changed the record, so the second must set the fields again. An unreadable voltage
    // and PF keep 110 and 0.5 from the line before, yet become 230 and 1 in a fresh file, as empty
    // fields do.
    const std::vector<Case> cases = {
        {line("2010-03-05 08:00", "7", "A", "110", "0.5") + line("2010-03-05 08:01", "7", "A", "110", "0.5"), "A", 7, 110, 0.5f},
        {line("2010-03-05 08:00", "7", "A", "110", "0.5") + line("2010-03-05 08:01", "8", "B", "120", "0.6"), "B", 8, 120, 0.6f},
        {line("2010-03-05 08:00", "7", "A", "110", "0.5") + "Port03,P,9,240,0.7,1,0\r\n" +
             line("2010-03-05 08:01", "7", "A", "110", "0.5"), "A", 7, 110, 0.5f},
        {line("2010-03-05 08:00", "7", "A", "110", "0.5") + line("2010-03-05 08:01", "7", "A", "x", "y"), "A", 7, 110, 0.5f},
        {line("2010-03-05 08:00", "7", "A", "", "") + line("2010-03-05 08:01", "7", "A", "", ""), "A", 7, 230, 1.0f},
        {line("2010-03-05 08:00", "7", "A", "x", "y"), "A", 7, 230, 1.0f},
    };
    for (const Case& c : cases) {
        LoadedFile f;
        readText(f, c.text);
        const PortRecord& r = f.Ports[3];
        EXPECT_EQ(r.Name, QString::fromLatin1(c.name)) << c.text.toStdString();
        EXPECT_EQ(r.SN, c.sn) << c.text.toStdString();
        EXPECT_EQ(r.Volt, c.volt) << c.text.toStdString();
        EXPECT_FLOAT_EQ(r.PF, c.pf) << c.text.toStdString();
        EXPECT_EQ(f.DeviceName, QStringLiteral("Rig"));
    }
    // An unreadable voltage keeps what an earlier file left when that was not 0.
    LoadedFile kept;
    kept.Ports[3].Volt = 99;
    readText(kept, line("2010-03-05 08:00", "7", "A", "x", "y"));
    EXPECT_EQ(kept.Ports[3].Volt, 99);
}

// Lines read one after another give what each gives read alone, however the places of their
// commas change from line to line: earlier, later, only near the end, past a line of too
// many fields, or a line ending sooner with the same commas.
TEST(PerSampleLine, EachLineReadsAsIfReadAlone)
{
    auto line = [](const char* name2, const char* value2, const char* name29, const char* value29) {
        PerSampleLine s;
        s.time = QStringLiteral("2010-03-05 08:00");
        s.device = QStringLiteral("Rig");
        s.ports[1] = {QStringLiteral("7"), QString::fromLatin1(name2), QString(), QString(), QString::fromLatin1(value2)};
        s.ports[28] = {QStringLiteral("9"), QString::fromLatin1(name29), QString(), QString(), QString::fromLatin1(value29)};
        return s.text();
    };
    // Two extra fields before the line ending make the reader skip this line, and the line after
    // it must still read correctly.
    const QByteArray tooManyFields = line("A", "1", "Z", "2").chopped(2) + ",3,4\r\n";
    const std::vector<QByteArray> lines = {
        line("A", "1", "Z", "2"),          line("A", "1", "Z", "2"),
        line("Longer name", "1", "Z", "2"), line("A", "1", "Longer name", "2"),
        line("A", "1", "Z", "2"),          tooManyFields,
        line("A", "1", "Z", "2"),          line("A", "1", "Z", "123456"),
        line("A", "1", "Z", "2"),          line("A", "12345", "Z", "2"),
        line("A", "1", "Z", "2"),
    };
    QByteArray all;
    std::vector<std::pair<int, qint32>> alone;
    for (const QByteArray& l : lines) {
        all += l;
        LoadedFile f;
        readText(f, l);
        for (const Sample& s : f.Samples)
            alone.emplace_back(s.port, s.value);
    }
    // Ten of the eleven lines give two samples each and the one with too many fields gives none,
    // so 20 are expected. Without this check both ways could agree by reading nothing.
    ASSERT_EQ(alone.size(), 2 * (lines.size() - 1));
    LoadedFile f;
    readText(f, all);
    ASSERT_EQ(f.Samples.size(), alone.size());
    for (size_t k = 0; k < alone.size(); ++k) {
        EXPECT_EQ(f.Samples[k].port, alone[k].first) << k;
        EXPECT_EQ(f.Samples[k].value, alone[k].second) << k;
    }
    EXPECT_EQ(f.Ports[2].Name, QStringLiteral("A"));
    EXPECT_EQ(f.Ports[29].Name, QStringLiteral("Z"));
}

// Sample and start times are the logger's wall clock: a time that the local zone skips at
// a daylight-saving change is still read, as that date and time of day.
TEST(PerSampleLine, TimesSkippedByDaylightSavingAreKept)
{
    // TZ belongs to the whole process, so the old value is kept to be put back at the end; a null
    // array means it was not set at all.
    const QByteArray oldTz = qgetenv("TZ");
    // Berlin went from 02:00 straight to 03:00 on 2011-03-27, so 02:30 did not exist there that
    // day. The tzset call makes the C library take up the new zone.
    qputenv("TZ", "Europe/Berlin");
    tzset();
    const QLocale de(QLocale::German, QLocale::Germany);
    // The expected value is midnight plus 2.5 hours, because a QDateTime for 02:30 in this zone
    // would be invalid or shifted to another time.
    const double gapTime = at(2011, 3, 27) + 2.5 / 24;
    const std::vector<TimeCase> cases = {
        {QStringLiteral("2011-03-27 02:30"), kUs, gapTime},
        {QStringLiteral("2011-03-27T02:30:00"), kUs, gapTime},
        {de.toString(QDate(2011, 3, 27), QLocale::ShortFormat) + QStringLiteral(" 02:30"), de, gapTime},
    };
    for (const TimeCase& c : cases) {
        PerSampleLine s;
        s.time = c.text;
        s.ports[0].sn = QStringLiteral("1");
        LoadedFile f;
        readText(f, s.text(), c.locale);
        // An ASSERT would return from the test here and leave TZ changed for the tests after it,
        // so the count is tested again by an if before the sample is read.
        EXPECT_EQ(f.SampleCount, 1) << c.text.toStdString();
        if (f.SampleCount == 1) {
            EXPECT_DOUBLE_EQ(f.Samples[0].time, c.expected) << c.text.toStdString();
        }
    }
    PerSampleLine later;
    later.time = QStringLiteral("2011-03-28 08:00");
    later.ports[0].sn = QStringLiteral("1");
    LoadedFile started;
    // A start that could not be read would leave the running minimum, March 28 from the sample, so
    // March 27 shows that the skipped time was accepted.
    readText(started, "Device,1,2,3,4,600,30,6,2011-03-27 02:30\r\n" + later.text());
    EXPECT_DOUBLE_EQ(started.StartDate, at(2011, 3, 27));

    if (oldTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldTz);
    tzset();
}

// A sample whose time cannot be read is left out instead of stretching the axis back to 1899.
TEST(PerSampleLine, UnreadableTimeAddsNoSample)
{
    PerSampleLine bad;
    bad.time = QStringLiteral("yesterday");
    bad.ports[0].sn = QStringLiteral("1");
    bad.ports[0].name = QStringLiteral("Named");
    LoadedFile f;
    readText(f, bad.text());
    EXPECT_EQ(f.SampleCount, 0);
    EXPECT_EQ(f.Ports[1].Name, QStringLiteral("Named"));
}

// A sample's value is a 32-bit whole number: one outside that range is unreadable (the sample
// counts 0), never wrapped around into another number.
TEST(PerSampleLine, ValuesOutsideThe32BitRangeAreUnreadable)
{
    // The digit count doesn't decide: "0000000000012" has 13 digits and still reads as 12.
    // Wrapping would turn 4294967297 into 1 and 2147483648 into the smallest negative value. That
    // value is written as -2147483647 - 1 because 2147483648 doesn't fit an int.
    const struct {
        const char* text;
        qint32 value;
    } cases[] = {
        {"7", 7},
        {" 123 ", 123},
        {"999999999", 999999999},
        {"1000000000", 1000000000},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", 0},
        {"4294967297", 0},
        {"4294967296", 0},
        {"-2147483649", 0},
        {"99999999999", 0},
        {"0000000000012", 12},
    };
    PerSampleLine s;
    s.time = QStringLiteral("2010-03-05 08:00");
    // Each case goes into a port of its own, with a serial number so that it yields a sample even
    // when the value is unreadable. This keeps the samples in step with the cases.
    for (size_t i = 0; i < std::size(cases); ++i)
        s.ports[i] = {QStringLiteral("1"), QString(), QString(), QString(), QString::fromLatin1(cases[i].text)};
    LoadedFile f;
    readText(f, s.text());
    ASSERT_EQ(f.Samples.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(f.Samples[i].value, cases[i].value) << "'" << cases[i].text << "'";
}

TEST(PerSampleLine, SampleLimitStopsReadingBeforeTheNextLine)
{
    PerSampleLine s;
    s.time = QStringLiteral("2010-03-05 08:00");
    for (auto& p : s.ports)
        p.sn = QStringLiteral("1");
    QByteArray text;
    for (int i = 0; i < 1700; ++i)
        text += s.text();
    LoadedFile f;
    readText(f, text);
    EXPECT_EQ(f.SampleCount, 50010); // 1667 lines of 30: the limit is tested before each line
}

// ---- memory-image lines ---------------------------------------------------------------

TEST(MemoryImageLine, StoresWordsHighByteFirstAndCountsDataWords)
{
    LoadedFile f;
    // 258 is 0x0102, so byte 0 gets 1 and byte 1 gets 2. The line at 512 counts with its full 32
    // words, the 29 zeros filled in by dumpLine included.
    readText(f, dumpLine(512, {"6161", "10532", "65535"}) + dumpLine(0, {"258"}));
    EXPECT_EQ(f.FileFormat, 2);
    EXPECT_EQ(f.FDValue(512), 6161);
    EXPECT_EQ(f.FDValue(514), 10532);
    EXPECT_EQ(f.FDValue(516), 65535);
    EXPECT_EQ(f.FileImage[0], 1);
    EXPECT_EQ(f.FileImage[1], 2);
    EXPECT_EQ(f.SampleCount, 32); // the header line at 0 holds no data words
}

TEST(MemoryImageLine, LaterLineWinsAndBadWordsKeepTheirBytes)
{
    LoadedFile f;
    // The second line for 640 replaces the first word by word. Its 70000 leaves the 2 that was
    // there, and the next four words are unreadable and leave zeros at 644 to 650. Leading zeros
    // and spaces are accepted. The offset 1000 is no multiple of 64, so a line may start between
    // the usual places.
    readText(f, dumpLine(1000, {"1800"}) + dumpLine(640, {"1", "2"}) +
                    dumpLine(640, {"3", "70000", "x", "-1", "1.5e9", "6666666666", "0000000000012", " 7 "}) +
                    dumpLine(1000, {"abc"}));
    EXPECT_EQ(f.FDValue(640), 3);
    EXPECT_EQ(f.FDValue(642), 2); // 70000 is not a word
    EXPECT_EQ(f.FDValue(644), 0);
    EXPECT_EQ(f.FDValue(650), 0);
    EXPECT_EQ(f.FDValue(652), 12);
    EXPECT_EQ(f.FDValue(654), 7);
    EXPECT_EQ(f.FDValue(1000), 1800);
}

TEST(MemoryImageLine, OffsetsOutsideTheMemoryStoreNothingOutside)
{
    LoadedFile f;
    // 4660 is 0x1234 and fills bytes 65534 and 65535. 22136 is 0x5678: its 0x56 goes to byte
    // 65536, and the 0x78 has no place left. These two words make up the count of 2; the lines
    // with a negative, too large or unreadable offset add nothing.
    readText(f, dumpLine(65534, {"4660", "22136"}) + dumpLine(-64, {"9"}) + dumpLine(70000, {"9"}) +
                    dumpLine(99999999, {"9"}) + dumpLine(0, {}).replace(" 0 ", "nope"));
    EXPECT_EQ(f.FDValue(65534), 4660);
    EXPECT_EQ(f.FileImage[65536], 0x56); // the image's last byte takes the high byte of the next word
    EXPECT_EQ(f.FileImage[0], 0);
    EXPECT_EQ(f.SampleCount, 2); // only words inside the memory count
}

TEST(Lines, EndAtCrLfALoneCrOrALoneLf)
{
    LoadedFile f;
    // Port 1 ends at a lone CR, port 2 at CR LF with a blank line after it, ports 3 and 4 at a
    // lone LF, and port 5 at the end of the text.
    QByteArray text = "Port01,A,1,230,1,0,0\rPort02,B,2,230,1,0,0\r\n\r\nPort03,C,3,230,1,0,0\n"
                      "Port04,D,4,230,1,0,0\n\nPort05,E,5,230,1,0,0";
    readText(f, text);
    EXPECT_EQ(f.Ports[1].Name, QStringLiteral("A"));
    EXPECT_EQ(f.Ports[2].Name, QStringLiteral("B"));
    EXPECT_EQ(f.Ports[3].Name, QStringLiteral("C"));
    EXPECT_EQ(f.Ports[4].Name, QStringLiteral("D"));
    EXPECT_EQ(f.Ports[5].Name, QStringLiteral("E"));
}

TEST(Lines, HugeAndOverlongLinesAreSkipped)
{
    LoadedFile f;
    QByteArray text = QByteArray(10 * 1024 * 1024, 'x') + "\r\n";          // one field of 10 MB
    text += QByteArray(300000, ',') + "\r\n";                               // far too many fields
    // Without the spaces in its last field this would be a valid port line, so InUse staying 0
    // shows that its length made the reader skip it. Port02 shows that reading goes on at the next
    // line.
    text += "Port01,A,1,230,1,0,0" + QByteArray(20 * 1024 * 1024, ' ') + "\r"; // beyond any real line
    text += "Port02,B,2,230,1,0,0\r\n";
    readText(f, text);
    EXPECT_EQ(f.Ports[1].InUse, 0);
    EXPECT_EQ(f.Ports[2].Name, QStringLiteral("B"));
}

TEST(Lines, NamesAreWindows1252)
{
    LoadedFile f;
    // Byte 80 is the euro sign in Windows-1252 but a control character in Latin-1, so this tells
    // the two apart. The literal is split because the c of "che" is a hex digit.
    readText(f, "Port01,K\xfc" "che \x80,1,230,1,0,0\r\n");
    EXPECT_EQ(f.Ports[1].Name, QStringLiteral("Küche €"));
}

// ---- the loading stage ----------------------------------------------------------------

class LoadStage : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ViewFixture v;

    // Writes the bytes as Dwl0001.CSV with the given modification time, from which the start is
    // worked out when the device line has none, and returns what the stage returns. The current
    // position is set before the run because the message for a file without data is drawn there. A
    // second call in one test replaces the file but keeps the fixture.
    bool load(const QByteArray& bytes, const QDateTime& mtime = QDateTime(QDate(2011, 6, 1), QTime(0, 20)))
    {
        EXPECT_TRUE(DownloadFileMaker::write(dir.filePath(QStringLiteral("Dwl0001.CSV")), bytes, mtime));
        v.ctx.fileLocation = dir.path();
        v.ctx.fileName = QStringLiteral("Dwl0001.CSV");
        v.prepare();
        v.target.setCurrent(300, 450);
        return FileLoadStage::run(v.ctx);
    }

    // ASSERT macros need a function that returns void. The 300 and 450 are the position the caller
    // set before the run.
    void expectNoData()
    {
        EXPECT_TRUE(v.ctx.noData);
        ASSERT_EQ(v.target.texts().size(), 1u);
        const RecordingTarget::Op* op = v.target.findText(QStringLiteral("No valid data found in file"));
        ASSERT_NE(op, nullptr);
        EXPECT_DOUBLE_EQ(op->x1, 300);
        EXPECT_DOUBLE_EQ(op->y1, 450);
    }
};

TEST_F(LoadStage, NoDataCases)
{
    DownloadFileMaker m;
    // Memory lines hold 64 bytes each, so blocks 0 to 7 end at byte 512, where the data begins.
    // The garbage contains a zero byte, so its length is given as 9, which takes in the literal's
    // closing zero as well.
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"device and port lines only", m.memoryImageFile(0, -1)},
        {"header blocks only", m.memoryImageFile(0, 7)},
        {"per-sample lines without serial numbers", PerSampleLine{QStringLiteral("2010-03-05 08:00"), {}, {}}.text()},
        {"empty file", QByteArray()},
        {"binary garbage", QByteArray("\x00\xff\x01,\x02\r\x80\n", 9).repeated(1000)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        // The cases share the fixture, and expectNoData wants exactly one text, so the one from
        // the case before has to go.
        v.target.reset();
        EXPECT_FALSE(load(bytes));
        expectNoData();
    }
}

TEST_F(LoadStage, MissingFileShowsNoData)
{
    v.ctx.fileLocation = dir.path();
    v.ctx.fileName = QStringLiteral("gone.CSV");
    v.prepare();
    v.target.setCurrent(300, 450);
    EXPECT_FALSE(FileLoadStage::run(v.ctx));
    expectNoData();
}

TEST_F(LoadStage, DevicesNamedLikeDownloadFilesAreNotRead)
{
    // /dev/zero never comes to an end, so a stage that tried to read it whole would not return.
    if (!QFileInfo::exists(QStringLiteral("/dev/zero")))
        GTEST_SKIP();
    v.ctx.fileLocation = QStringLiteral("/dev");
    v.ctx.fileName = QStringLiteral("zero");
    v.prepare();
    v.target.setCurrent(300, 450);
    EXPECT_FALSE(FileLoadStage::run(v.ctx));
    expectNoData();
}

TEST_F(LoadStage, MemoryImageFileIsDecodedAndNamesTheDevice)
{
    DownloadFileMaker m;
    m.setDeviceName(QStringLiteral("Rig 7"));
    m.setLoggedHours(30);
    m.setRecord(0, 3, 17, 10532);
    // These start as the opposite of what the stage should leave, so the checks below can see it
    // clear the tag and hide both fields.
    v.editors.DevName.Tag = QStringLiteral("X");
    v.editors.Inp[4].visible = true;
    v.editors.DevName.visible = true;
    ASSERT_TRUE(load(m.memoryImageFile()));
    EXPECT_FALSE(v.ctx.noData);
    EXPECT_TRUE(v.target.texts().empty());
    EXPECT_EQ(v.editors.DevName.text, QStringLiteral("Rig 7     "));
    EXPECT_TRUE(v.editors.DevName.Tag.isEmpty());
    EXPECT_FALSE(v.editors.Inp[4].visible);
    EXPECT_FALSE(v.editors.DevName.visible);
    EXPECT_EQ(v.file.cell(3, 17).Meter, 10532);
    // 00:20 on June 1 less 30 hours is 18:20 on May 30, which gives the start its hour and day.
    // The end is the midnight after the file's modification.
    EXPECT_EQ(v.file.StartHour, 18);
    EXPECT_DOUBLE_EQ(v.file.StartDate, at(2011, 5, 30));
    EXPECT_DOUBLE_EQ(v.file.EndDate, at(2011, 6, 2));
}

// What the download writer writes, loading reads back: ports, names, the device line's
// counters and every byte of the memory image.
TEST_F(LoadStage, DownloadWriterFilesLoadBack)
{
    LoggerState state;
    auto info = [&](int k, int v) {
        state.InfoBytes[size_t(k)] = uint8_t(v >> 8);
        state.InfoBytes[size_t(k) + 1] = uint8_t(v);
    };
    info(8, 512 + 4 * 3); // memory position: three records
    info(10, 2048 + 30);  // hours logged, beyond 11 bits
    auto mem = [&](int k, int v) {
        state.MemoryImage[size_t(k)] = uint8_t(v >> 8);
        state.MemoryImage[size_t(k) + 1] = uint8_t(v);
    };
    const QByteArray device = Cp1252::encode(QStringLiteral("Küche 1   "));
    const QByteArray pumpName = Cp1252::encode(QStringLiteral("  Pumpe €  "));
    std::copy(device.begin(), device.end(), state.MemoryImage.begin() + 2);
    // The device name has its 10 characters at byte 2, and port 5's name starts at 16 * 6 + 2 =
    // 98. pumpName is 11 bytes long and is cut to 10 here; loading strips the spaces around it.
    std::copy(pumpName.begin(), pumpName.begin() + 10, state.MemoryImage.begin() + 16 * 6 + 2);
    // Each record is a port, a slot and a value. The first word packs the port above 11 bits of
    // slot, so port 5 and slot 4 make 5 * 2048 + 4 = 10244; the second word is the value.
    const int records[][3] = {{5, 4, 1000}, {5, 5, 1123}, {9, 30, 77}};
    for (int i = 0; i < 3; ++i) {
        mem(512 + 4 * i, records[i][0] * 2048 + records[i][1]);
        mem(514 + 4 * i, records[i][2]);
    }
    // With the last word set, the comparison of the whole image fails if the dump stops short.
    mem(65534, 0xBEEF);

    DownloadFileWriter::Rows rows;
    for (auto& row : rows)
        row = {QString(), QStringLiteral("230"), QStringLiteral("1.0")};
    rows[4] = {QStringLiteral(" Pump live "), QStringLiteral("110"), QStringLiteral("0.85")};
    rows[8] = {QStringLiteral("Lüfter"), QString(), QString()};
    // Line breaks typed or pasted into a name stay inside its port line.
    rows[12] = {QStringLiteral("Two\r\nlines\rand\nmore"), QStringLiteral("240"), QStringLiteral("0.9")};
    state.PortSerial[4] = 4711;
    state.PortSerial[8] = -3;
    state.PortSerial[12] = 13;

    const QByteArray text = DownloadFileWriter::fileText(state, rows);
    const QList<QByteArray> lines = text.split('\n');
    ASSERT_GE(lines.size(), 31);
    for (int p = 1; p <= 30; ++p)
        EXPECT_TRUE(lines[p].startsWith("Port" + QByteArray::number(p).rightJustified(2, '0') + ',')) << p;
    EXPECT_EQ(lines[31], "\r") << "a blank line ends the 30 port lines";
    ASSERT_TRUE(load(text));
    const LoadedFile& f = v.file;
    EXPECT_EQ(f.FileFormat, 2);
    EXPECT_EQ(f.SampleCount, (65536 - 512) / 2);
    EXPECT_DOUBLE_EQ(f.MemoryEnd, 524);
    EXPECT_EQ(f.LastSlot, 30);
    EXPECT_TRUE(std::equal(state.MemoryImage.begin(), state.MemoryImage.begin() + 65536, f.FileImage.begin()));
    EXPECT_EQ(v.editors.DevName.text, QStringLiteral("Küche 1   "));
    EXPECT_EQ(f.Ports[5].Name, QStringLiteral("Pumpe €")); // the logger's name, not the row's
    EXPECT_EQ(f.Ports[5].SN, 4711);
    EXPECT_EQ(f.Ports[5].Volt, 110);
    EXPECT_FLOAT_EQ(f.Ports[5].PF, 0.85f);
    EXPECT_EQ(f.Ports[9].SN, -3);
    EXPECT_EQ(f.Ports[9].Volt, 0); // an empty voltage stays 0 in a "Port" line
    EXPECT_FLOAT_EQ(f.Ports[9].PF, 1);
    EXPECT_EQ(f.Ports[13].SN, 13);
    EXPECT_EQ(f.Ports[13].Volt, 240);
    EXPECT_FLOAT_EQ(f.Ports[13].PF, 0.9f);
    for (int p = 1; p <= 30; ++p)
        EXPECT_EQ(f.Ports[size_t(p)].InUse, 1) << p;
    EXPECT_EQ(f.cell(5, 4).Meter, 1000);
    EXPECT_EQ(f.cell(5, 5).Meter, 1123);
    EXPECT_EQ(f.cell(9, 30).Meter, 77);
    EXPECT_EQ(f.FirstSlot, 4);
    EXPECT_EQ(f.PortHourCount[5], 2);
}

TEST_F(LoadStage, TruncatedDumpShowsNothingOfTheFileShownBefore)
{
    QFile full(QStringLiteral(ORVA_TEST_DATA "/full-30ports.CSV"));
    ASSERT_TRUE(full.open(QIODevice::ReadOnly));
    ASSERT_TRUE(load(full.readAll()));
    DownloadFileMaker m;
    m.setLoggedHours(30);
    m.setRecord(0, 3, 17, 10532);
    // The dump stops after block 8, the first one past the header. The rest of the image must be
    // blank rather than left from the full file, or old records would be counted for the other
    // ports.
    ASSERT_TRUE(load(m.memoryImageFile(0, 8)));
    EXPECT_EQ(v.file.PortHourCount[3], 1);
    for (int p = 1; p <= 30; ++p) {
        if (p != 3) {
            EXPECT_EQ(v.file.PortHourCount[size_t(p)], 0) << p;
        }
    }
}

TEST_F(LoadStage, FullSizeFile)
{
    QFile full(QStringLiteral(ORVA_TEST_DATA "/full-30ports.CSV"));
    ASSERT_TRUE(full.open(QIODevice::ReadOnly));
    ASSERT_TRUE(load(full.readAll()));
    EXPECT_EQ(v.file.FileFormat, 2);
    EXPECT_EQ(v.file.SampleCount, (65536 - 512) / 2);
    EXPECT_EQ(v.file.LastSlot, 2047);
    int ports = 0;
    int records = 0;
    for (int p = 1; p <= 30; ++p) {
        ports += v.file.PortHourCount[size_t(p)] > 0;
        records += v.file.PortHourCount[size_t(p)];
        EXPECT_EQ(v.file.Ports[size_t(p)].InUse, 1);
    }
    EXPECT_EQ(ports, 30);
    // Past the header there is room for (65536 - 512) / 4 = 16256 records of four bytes, so this
    // file nearly fills the memory.
    EXPECT_EQ(records, 16247);
    EXPECT_EQ(v.file.Ports[1].Name, QStringLiteral("Boiler"));
}

}
