/*
 * Builds a logger's memory image by hand, has MemoryRecords::decode read it into a LoadedFile, and
 * checks the meter cells, hour counts, slot range, time axis, names and listing that come out.
 * Decoded ties the two together: a test first writes records or names into its memory, then calls
 * decode, which copies the image into the file. Anything written to the memory after that call
 * doesn't reach the file. The last test decodes nothing and looks only at where the listing goes.
 */
#include "common/DateNumber.h"
#include "files/LoadedFile.h"
#include "files/MemoryRecords.h"
#include "support/DownloadFileMaker.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Inputs and expected dates both pass through this conversion, so they can be compared as day
// numbers.
double at(int y, int mo, int d, int h = 0, int mi = 0)
{
    return DateNumber::fromDateTime(QDateTime(QDate(y, mo, d), QTime(h, mi)));
}

const double kDownload = at(2011, 6, 1, 0, 20);

// The memory image as loading leaves it, then decoded without a listing.
struct Decoded {
    DownloadFileMaker memory;
    LoadedFile file;

    void decode(int loggedHours, double memoryEnd = 0, double modified = kDownload, const QString& listing = {})
    {
        // The copy comes before decoding and overwrites FileImage in place, so that must be at
        // least as long as the maker's image.
        std::copy(memory.image.begin(), memory.image.end(), file.FileImage.begin());
        file.FileFormat = 2;
        file.LoggedHours = loggedHours;
        file.MemoryEnd = memoryEnd;
        MemoryRecords::decode(file, modified, listing);
    }
};

TEST(MemoryRecords, RecordWordsGivePortSlotAndMeter)
{
    Decoded d;
    // A record is two words: port * 2048 + slot, then the meter. Here 3 * 2048 + 17 = 6161. The
    // next record starts four bytes on, at 516.
    d.memory.setWord(512, 6161); // 0x1811: port 3, slot 17
    d.memory.setWord(514, 10532);
    d.memory.setWord(516, 63488); // 0xF800: port 31, slot 0 — not stored
    d.memory.setWord(518, 777);
    d.memory.setRecord(2, 0, 5, 888); // port 0 — not stored
    d.decode(30);
    EXPECT_EQ(d.file.cell(3, 17).Meter, 10532);
    EXPECT_EQ(d.file.cell(3, 17).Hits, 1);
    EXPECT_EQ(d.file.PortHourCount[3], 1);
    // The record of port 31 must not land in slot 0 of a valid port either.
    for (int p = 1; p <= 30; ++p)
        EXPECT_EQ(d.file.cell(p, 0).Hits, 0) << p;
    EXPECT_EQ(d.file.cell(0, 5).Hits, 0);
}

TEST(MemoryRecords, FirstRecordInMemoryOrderWins)
{
    Decoded d;
    d.memory.setRecord(0, 3, 17, 10532);
    // Same port and slot with another reading: it neither replaces the first nor raises the hour
    // count.
    d.memory.setRecord(1, 3, 17, 10600);
    d.decode(30);
    EXPECT_EQ(d.file.cell(3, 17).Meter, 10532);
    EXPECT_EQ(d.file.PortHourCount[3], 1);
}

TEST(MemoryRecords, GapsCarryTheLastReadingForward)
{
    Decoded d;
    d.memory.setRecord(0, 5, 4, 200);
    d.memory.setRecord(1, 5, 7, 260);
    d.memory.setRecord(2, 6, 3, 0); // a reading of 0 counts as missing
    d.memory.setRecord(3, 6, 2, 50);
    d.decode(9);
    // Port 5 has readings at slots 4 and 7 only: 5 and 6 repeat 200, 8 and 9 repeat 260, and slots
    // before the first reading stay 0.
    const int expected[10] = {0, 0, 0, 0, 200, 200, 200, 260, 260, 260};
    for (int s = 0; s <= 9; ++s) {
        EXPECT_EQ(d.file.cell(5, s).Meter, expected[s]) << s;
        EXPECT_EQ(d.file.cell(6, s).Meter, s >= 2 ? 50 : 0) << s;
    }
    // The lowest slot of both ports, although its record comes last in memory.
    EXPECT_EQ(d.file.FirstSlot, 2);
    EXPECT_EQ(d.file.LastSlot, 9);
    EXPECT_EQ(d.file.PortHourCount[5], 2);
    // The record with a reading of 0 is counted although its cell is filled from slot 2; filled
    // slots themselves add nothing to the count.
    EXPECT_EQ(d.file.PortHourCount[6], 2);
}

TEST(MemoryRecords, SlotZeroAndSlotsAfterLastAreNotCounted)
{
    Decoded d;
    d.memory.setRecord(0, 1, 0, 100);
    d.memory.setRecord(1, 1, 11, 150);
    d.decode(10);
    EXPECT_EQ(d.file.PortHourCount[1], 0);
    // One more than the highest slot eleven bits can hold (2047): the value left when no record
    // counts.
    EXPECT_EQ(d.file.FirstSlot, 2048);
    EXPECT_EQ(d.file.cell(1, 10).Meter, 100); // slot 0 still feeds the gap filling
}

struct EndCase {
    double memoryEnd;
    int lastStoredIndex; // records 0..this are decoded; -1: none
};

TEST(MemoryRecords, MemoryEndBoundsTheRecordArea)
{
    // Record i starts at 512 + 4 * i and is decoded if that lies below the end. For 600 the last
    // is 21, at 596; 601 also admits 22, at 600. An end of 0 acts like 65500, and a huge one stops
    // at 16255, the last record that fits in 65536 bytes.
    const std::vector<EndCase> cases = {{0, 16246}, {65500, 16246}, {600, 21}, {601, 22}, {512, -1}, {1, -1},
                                        {-5, -1},   {1e12, 16255}};
    for (const EndCase& c : cases) {
        Decoded d;
        // Each record gets a port and slot of its own, at most slot 542, so none is dropped as a
        // duplicate or as too late and the hour counts add up to the records decoded.
        for (int i = 0; i < 16256; ++i)
            d.memory.setRecord(i, 1 + i % 30, 1 + i / 30, 1);
        d.decode(2047, c.memoryEnd);
        int stored = 0;
        for (int p = 1; p <= 30; ++p)
            stored += d.file.PortHourCount[size_t(p)];
        EXPECT_EQ(stored, c.lastStoredIndex + 1) << c.memoryEnd;
    }
}

TEST(MemoryRecords, TimeAxisCountsBackFromTheModificationTime)
{
    struct AxisCase {
        double modified;
        int hours;
        int startHour;
        double startDate;
        double endDate;
    };
    // The minutes are dropped before counting back: 00:20 on 1 June less 30 hours is 18:00 on 30
    // May. StartDate is the midnight that begins that day, EndDate the midnight after the
    // modification day.
    const std::vector<AxisCase> cases = {
        {kDownload, 30, 18, at(2011, 5, 30), at(2011, 6, 2)},
        {at(2011, 6, 1, 14, 37), 10, 4, at(2011, 6, 1), at(2011, 6, 2)},
        {at(2011, 6, 1, 14, 37), 0, 14, at(2011, 6, 1), at(2011, 6, 2)},
        {at(2011, 6, 1, 18, 0), 18, 0, at(2011, 6, 1), at(2011, 6, 2)},
    };
    for (const AxisCase& c : cases) {
        Decoded d;
        d.memory.setRecord(0, 2, 1, 5);
        d.decode(c.hours, 0, c.modified);
        EXPECT_EQ(d.file.StartHour, c.startHour) << c.hours;
        EXPECT_DOUBLE_EQ(d.file.StartDate, c.startDate) << c.hours;
        EXPECT_DOUBLE_EQ(d.file.EndDate, c.endDate) << c.hours;
        EXPECT_EQ(d.file.LastSlot, c.hours);
        // With no logged hours the last slot is 0, so the record in slot 1 isn't counted.
        if (c.hours == 0) {
            EXPECT_EQ(d.file.FirstSlot, 2048);
            EXPECT_EQ(d.file.PortHourCount[2], 0);
        }
    }
}

TEST(MemoryRecords, NamesFromTheHeader)
{
    Decoded d;
    d.memory.setDeviceName(QStringLiteral(" Rig  "));
    d.memory.setPortName(1, QStringLiteral("  Pump"));
    d.memory.setPortName(30, QStringLiteral("Cellar"));
    d.memory.image[16 * 3 + 2] = 'A'; // port 2: "A" then NULs, as a header block the logger never wrote
    // Set before decoding to show that the header's blank name replaces it.
    d.file.Ports[4].Name = QStringLiteral("from port line");
    d.decode(30);
    // The device name keeps its blanks, while port names are trimmed.
    EXPECT_EQ(d.file.DeviceName, QStringLiteral(" Rig      "));
    EXPECT_EQ(d.file.Ports[1].Name, QStringLiteral("Pump"));
    EXPECT_EQ(d.file.Ports[30].Name, QStringLiteral("Cellar"));
    EXPECT_EQ(d.file.Ports[2].Name, QStringLiteral("A"));
    EXPECT_EQ(d.file.Ports[4].Name, QString());
}

TEST(MemoryRecords, ListingHasEveryRecordAndIgnoresWriteFailures)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cache/record-listing.txt"));
    Decoded d;
    d.memory.setRecord(0, 3, 17, 10532);
    d.memory.setRecord(1, 31, 0, 7);
    // An end of 520 leaves room for exactly two records, 512 + 2 * 4. The "cache" folder doesn't
    // exist yet, so decoding has to create it.
    d.decode(30, 520, kDownload, path);
    QFile listing(path);
    ASSERT_TRUE(listing.open(QIODevice::ReadOnly));
    // Lines read slot, port, meter; port 31 is listed though it's never stored in a cell.
    EXPECT_EQ(listing.readAll(), QByteArray("17,3,10532\r\n0,31,7\r\n"));

    Decoded failing;
    failing.memory.setRecord(0, 3, 17, 10532);
    // No folder can be created under /proc, so the listing fails while the cells must still be
    // filled.
    failing.decode(30, 0, kDownload, QStringLiteral("/proc/no-such-place/record-listing.txt"));
    EXPECT_EQ(failing.file.cell(3, 17).Meter, 10532);
}

TEST(MemoryRecords, ListingGoesToTheUsersCacheFolder)
{
    EXPECT_TRUE(MemoryRecords::listingPath().startsWith(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)));
    EXPECT_TRUE(MemoryRecords::listingPath().endsWith(QStringLiteral("/record-listing.txt")));
}

}
