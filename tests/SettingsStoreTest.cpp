#include "common/SettingsSchema.h"
#include "common/SettingsStore.h"
#include "support/StoredSettings.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override { clearSettings(); }
    void TearDown() override { clearSettings(); }
};

// Every key under its stored name, with the default a first start has.
TEST_F(SettingsStoreTest, EveryKeyReadsItsDefaultUntilWritten)
{
    struct Case {
        Setting key;
        const char* name;
        QString defaultText;
    };
    const Case cases[] = {
        {Setting::ScanUSB, "ScanUSB", "1"},
        {Setting::ScanRS232, "ScanRS232", "1"},
        {Setting::WindowTop, "WindowTop", "1695"},
        {Setting::WindowLeft, "WindowLeft", "1185"},
        {Setting::WindowHeight, "WindowHeight", "9345"},
        {Setting::WindowWidth, "WindowWidth", "14445"},
        {Setting::FileLocation, "FileLocation", SettingsSchema::defaultFileLocation()},
        {Setting::VoltDefault, "VoltDefault", "230"},
        {Setting::PFDefault, "PFDefault", "1.0"},
        {Setting::CurrDefault, "CurrDefault", ""},
        {Setting::Units, "Units", "2"},
        {Setting::FontName, "FontName", "Arial"},
        {Setting::FontSize, "FontSize", "12"},
        {Setting::KeepHistory, "KeepHistory", "1"},
        {Setting::Tariff, "Tariff", ""},
    };
    ASSERT_EQ(SettingsSchema::entries().size(), std::size(cases));
    SettingsStore store;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SettingsSchema::name(c.key), c.name);
        EXPECT_EQ(store.read(c.key), c.defaultText);
        store.write(c.key, "x");
        EXPECT_EQ(storedSetting(c.key), "x");
        EXPECT_EQ(store.read(c.key), "x");
    }
    store.clear();
    for (const Case& c : cases)
        EXPECT_EQ(store.read(c.key), c.defaultText) << c.name;
    EXPECT_TRUE(SettingsSchema::defaultFileLocation().endsWith("/orva"));
}

// Only what the settings panel sets (8 to 24 points, the name of a font) is used: a giant
// size or name in a hand-edited or damaged file reads as the default.
TEST_F(SettingsStoreTest, AFontIsUsedOnlyWhenTheSettingsPanelCouldHaveSetIt)
{
    SettingsStore store;
    EXPECT_EQ(store.fontSize(), 12.0); // the default
    EXPECT_EQ(store.fontName(), "Arial");
    const std::pair<const char*, std::optional<double>> sizes[] = {
        {"10.5", 10.5},        {"8", 8.0},           {"24", 24.0},          {"12", 12.0},
        {"7.5", std::nullopt}, {"24.5", std::nullopt}, {"445", std::nullopt}, {"512", std::nullopt},
        {"1", std::nullopt},   {"0", std::nullopt},  {"-3", std::nullopt},  {"abc", std::nullopt},
        {"", std::nullopt},    {"nan", std::nullopt}, {"inf", std::nullopt},
    };
    for (const auto& [text, size] : sizes) {
        store.write(Setting::FontSize, text);
        EXPECT_EQ(store.fontSize(), size) << text;
    }
    const std::pair<QString, QString> names[] = {
        {"Liberation Serif", "Liberation Serif"}, {QString(64, 'N'), QString(64, 'N')}, {QString(65, 'N'), "Arial"},
        {QString(5'000'000, 'N'), "Arial"},       {"", "Arial"},
    };
    for (const auto& [stored, used] : names) {
        store.write(Setting::FontName, stored);
        EXPECT_EQ(store.fontName(), used) << stored.left(20).toStdString() << " of " << stored.size();
    }
}

// The default voltage and power factor are read as the rows' boxes read them (a decimal comma
// where the locale writes one); only a usable figure is taken, else the built-in default.
TEST_F(SettingsStoreTest, OnlyAUsableDefaultVoltageAndPowerFactorAreTaken)
{
    struct Case {
        const char* text;
        bool comma; // in a locale with a decimal comma
        const char* volt;
        const char* pf;
    };
    const Case cases[] = {
        {"240", false, "240", "1.0"},   {" 110 ", false, " 110 ", "1.0"}, {"0.85", false, "0.85", "0.85"},
        {"1", false, "1", "1"},         {"0,5", true, "230", "0,5"},      {"0.5", true, "230", "0.5"},
        {"0,5", false, "230", "1.0"},   {"abc", false, "230", "1.0"},     {"-3", false, "230", "1.0"},
        {"0", false, "230", "1.0"},     {"0.4", false, "230", "0.4"},     {"1.5", false, "1.5", "1.0"},
        {"", false, "230", "1.0"},      {"nan", false, "230", "1.0"},     {"inf", false, "230", "1.0"},
        {"1e40", false, "230", "1.0"},  {"230V", false, "230", "1.0"},
    };
    for (const Case& c : cases) {
        const QLocale locale = c.comma ? QLocale(QLocale::German, QLocale::Germany) : QLocale::c();
        EXPECT_EQ(SettingsSchema::usableVoltDefault(c.text, locale), c.volt) << c.text << " " << c.comma;
        EXPECT_EQ(SettingsSchema::usablePFDefault(c.text, locale), c.pf) << c.text << " " << c.comma;
    }
}

// An "Enable" box is on while nothing is stored and for a stored 1; anything else stored
// (another program's text, a 2) leaves it off, in the window and in orva ports alike.
TEST_F(SettingsStoreTest, AnEnableBoxIsOnOnlyForAStoredOne)
{
    SettingsStore store;
    EXPECT_TRUE(store.switchedOn(Setting::ScanUSB));
    EXPECT_TRUE(store.switchedOn(Setting::ScanRS232));
    const std::pair<const char*, bool> cases[] = {{"1", true}, {"0", false}, {"2", false}, {"on", false}, {"", false}};
    for (const auto& [text, on] : cases) {
        store.write(Setting::ScanRS232, text);
        EXPECT_EQ(store.switchedOn(Setting::ScanRS232), on) << text;
        EXPECT_TRUE(store.switchedOn(Setting::ScanUSB)) << "the other box keeps its own";
    }
}

}
