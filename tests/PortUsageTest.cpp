/*
 * Checks how hourly usage is worked out from meter readings. Each test fills a LoadedFile in
 * memory, lets PortUsage::compute write its results into the file's cells and MaxUsage, and reads
 * them back from there. A slot's usage is the next slot's reading minus its own, so meters() has
 * to set two neighbouring slots to give one hour of usage.
 */
#include "files/LoadedFile.h"
#include "files/PortUsage.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// A memory-image file with port 1 in use (230 V, PF 0.9) and slots 1..9 shown.
LoadedFile oneLoggedPort()
{
    LoadedFile f;
    f.FileFormat = 2;
    f.FirstSlot = 1;
    f.LastSlot = 9;
    for (PortRecord& p : f.Ports)
        p.InUse = 0;
    f.Ports[1] = PortRecord{QStringLiteral("Boiler"), 1, 230, 0.9f, QString(), 0, 1};
    return f;
}

void meters(LoadedFile& f, int port, std::initializer_list<std::pair<int, int>> slotMeter)
{
    for (const auto& [slot, meter] : slotMeter)
        f.cell(port, slot).Meter = meter;
}

TEST(PortUsage, OneHourInAllFourUnits)
{
    for (int unit = 0; unit <= 3; ++unit) {
        LoadedFile f = oneLoggedPort();
        meters(f, 1, {{4, 1000}, {5, 1123}});
        // Readings count tenths of an ampere hour: 1123 - 1000 = 123 gives 12.3 Ah, x 230 V / 1000
        // = 2.829 kVAh, x PF 0.9 = 2.5461 kWh. The unit passed in decides MaxUsage and leaves the
        // cell's four figures the same.
        PortUsage::compute(f, DisplayUnit(unit), 0.2);
        const HourCell& c = f.cell(1, 4);
        EXPECT_FLOAT_EQ(c.Ah, 12.3f);
        EXPECT_FLOAT_EQ(c.KVAh, 2.829f);
        EXPECT_FLOAT_EQ(c.KWh, 2.5461f);
        EXPECT_FLOAT_EQ(c.Cost, 0.50922f); // the kWh priced: 2.5461 x 0.2
        const float expectedMax[4] = {12.3f, 2.829f, 2.5461f, 1.0f}; // never below 1
        EXPECT_FLOAT_EQ(f.MaxUsage, expectedMax[unit]) << unit;
        // Slot 5 has no successor reading above it: no usage.
        EXPECT_FLOAT_EQ(f.cell(1, 5).Ah, 0);
    }
}

struct StepCase {
    int from;
    int to;
    float ah;
};

TEST(PortUsage, StepsAboveSixtyFiveAmpereHoursAndFallingMetersGiveNothing)
{
    // A rise of 650 tenths is still accepted and 651 is not. From 65530 to 20 would be a rise of
    // 26 if the counter were taken to wrap at 65536, but a falling meter counts as no usage.
    for (const StepCase& c : {StepCase{1000, 1650, 65.0f}, StepCase{1000, 1651, 0}, StepCase{65530, 20, 0},
                              StepCase{500, 500, 0}, StepCase{0, 10, 1.0f}}) {
        LoadedFile f = oneLoggedPort();
        meters(f, 1, {{2, c.from}, {3, c.to}});
        PortUsage::compute(f, DisplayUnit::Current, 0.2);
        const HourCell& cell = f.cell(1, 2);
        EXPECT_FLOAT_EQ(cell.Ah, c.ah) << c.from << "->" << c.to;
        if (c.ah == 0) {
            EXPECT_EQ(cell.KVAh, 0);
            EXPECT_EQ(cell.KWh, 0);
            EXPECT_EQ(cell.Cost, 0);
        }
    }
}

TEST(PortUsage, OnlyShownSlotsOfPortsInUse)
{
    LoadedFile f = oneLoggedPort();
    f.FirstSlot = 3;
    f.Ports[2].InUse = 0;
    f.Ports[2].Volt = 230;
    // Slots 1 and 2 each rise by 10, so 1 Ah would appear there if slots before FirstSlot were
    // counted. Slot 9 gets (60 - 40) / 10 = 2 Ah, which is also the maximum.
    meters(f, 1, {{1, 10}, {2, 20}, {3, 30}, {4, 30}, {5, 30}, {6, 30}, {7, 30}, {8, 30}, {9, 40}, {10, 60}});
    meters(f, 2, {{4, 10}, {5, 20}});
    f.cell(1, 1).Ah = 5; // left from an earlier rendering
    PortUsage::compute(f, DisplayUnit::Current, 0);
    EXPECT_FLOAT_EQ(f.cell(1, 1).Ah, 0); // before FirstSlot, and reset
    EXPECT_FLOAT_EQ(f.cell(1, 2).Ah, 0);
    EXPECT_FLOAT_EQ(f.cell(1, 9).Ah, 2); // LastSlot gets usage from slot LastSlot + 1
    EXPECT_FLOAT_EQ(f.cell(2, 4).Ah, 0);
    EXPECT_FLOAT_EQ(f.MaxUsage, 2);
}

TEST(PortUsage, PerSampleFilesAndEmptyFilesHaveNoUsage)
{
    LoadedFile f = oneLoggedPort();
    meters(f, 1, {{4, 1000}, {5, 1123}});
    f.FileFormat = 1;
    PortUsage::compute(f, DisplayUnit::Current, 1);
    EXPECT_FLOAT_EQ(f.cell(1, 4).Ah, 0);
    EXPECT_FLOAT_EQ(f.MaxUsage, 1);

    LoadedFile none = oneLoggedPort();
    // With FirstSlot beyond LastSlot (2048 > 9) the range is empty, and MaxUsage rests at its
    // floor of 1.
    none.FirstSlot = 2048;
    PortUsage::compute(none, DisplayUnit::Current, 1);
    EXPECT_FLOAT_EQ(none.MaxUsage, 1);
}

TEST(PortUsage, AbsurdSettingsStayFinite)
{
    LoadedFile f = oneLoggedPort();
    f.Ports[1].Volt = 2147483647;
    f.Ports[1].PF = 3.0e38f;
    // 65 Ah at this voltage is about 1.4e8 kVAh; times 3.0e38 it passes the float limit of about
    // 3.4e38, and times 1e300 it passes that of a double.
    meters(f, 1, {{4, 0}, {5, 650}});
    PortUsage::compute(f, DisplayUnit::Currency, 1e300);
    EXPECT_TRUE(std::isfinite(f.cell(1, 4).KWh));
    EXPECT_TRUE(std::isfinite(f.cell(1, 4).Cost));
    EXPECT_TRUE(std::isfinite(f.MaxUsage));
}

}
