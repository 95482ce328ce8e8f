/*
 * Exercises program start in two layers. The plain tests call the helpers for currency text,
 * product picture and window placement directly with fixed inputs, while the fixture tests put
 * values into the settings store, open a window and read the outcome back from its controls. The
 * store outlives a single window, so it is cleared before each fixture test and again inside the
 * loops that start the program several times. Order matters: a setting, picture or folder has to
 * be in place before open(), because the checks are about what start-up makes of it.
 */
#include "app/PictureWidget.h"
#include "app/SettingsPanel.h"
#include "app/StartUp.h"
#include "common/CurrencySymbol.h"
#include "common/SettingsSchema.h"
#include "views/NavigationList.h"
#include "support/WindowFixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

// The fixture object exists before SetUp runs, but a test opens its window itself, which leaves
// room to store settings between the clearing and the start. Tests that need several starts make a
// WindowFixture of their own per round instead of using f.
class StartUpTest : public ::testing::Test {
protected:
    void SetUp() override { clearSettings(); }
    WindowFixture f;
};

// The 40 x 20 size is what the logo test later compares with. A failed ASSERT here only returns
// from this helper; the calling test is marked as failed but runs on.
void writeJpeg(const QString& path)
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(path, "JPG"));
}

}

TEST(StripAtNulTest, KeepsWhatComesBeforeTheFirstNul)
{
    struct Case {
        QString text;
        QString expected;
    };
    // The NULs are joined on as QChar(0) because a QString made from a plain C string ends at the
    // first NUL. A text without any NUL gives an empty result, not the whole text, so the
    // terminator is required for a symbol to be accepted.
    const Case cases[] = {
        {QString("\u20AC") + QChar(0) + "junk", QString("\u20AC")},
        {QString("$") + QChar(0) + QChar(0), "$"},
        {QString(QChar(0)) + "x", ""},
        {"no nul at all", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CurrencySymbol::StripAtNul(c.text), c.expected) << c.text.toStdString();
}

TEST(CurrencySymbolTest, TheLocalesSymbolAlone)
{
    EXPECT_EQ(CurrencySymbol::of(QLocale(QLocale::German, QLocale::Germany)), QString("\u20AC"));
    EXPECT_EQ(CurrencySymbol::of(QLocale(QLocale::English, QLocale::UnitedKingdom)), QString("\u00A3"));
    // The C locale is compared with Qt's own answer rather than a literal, so this holds whatever
    // symbol Qt gives it.
    EXPECT_EQ(CurrencySymbol::of(QLocale::c()), QLocale::c().currencySymbol());
}

TEST(ProductPictureTest, CaptionFromTheFirstMatchingName)
{
    struct Case {
        QStringList files;
        std::optional<QString> caption;
    };
    // The caption is the file name without its leading "APP" and without everything from the first
    // ".jpg" on, both in any letter case, followed by the version: "appx.Jpg.jpg" gives "x", and
    // 2, 1, 5 give "v2.1.5". A picture lacking the prefix, such as "logo.jpg", does not count.
    const Case cases[] = {
        {{"APPMeter.jpg"}, QString("Meter v2.1.5")},
        {{"APPPower Meter.JPG"}, QString("Power Meter v2.1.5")},
        {{"appx.Jpg.jpg"}, QString("x v2.1.5")},
        {{"readme.txt", "logo.jpg"}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        // Opening for writing creates an empty file, which is enough here: the caption comes from
        // the name, not from image data.
        for (const QString& name : c.files)
            QFile(dir.filePath(name)).open(QIODevice::WriteOnly);
        const auto found = StartUp::findProductPicture(dir.path(), 2, 1, 5);
        // Must stop the test on a mismatch, since the caption of the case is dereferenced below
        // whenever a picture was found.
        ASSERT_EQ(found.has_value(), c.caption.has_value()) << c.files.join(",").toStdString();
        if (found) {
            EXPECT_EQ(found->caption, *c.caption);
        }
    }
}

// The rectangle is left, top, width and height in twips. A negative left or top becomes 0 and a
// width or height under 4000 becomes 4000, each on its own: {-200, 500, 3000, 100} keeps only its
// 500. A value exactly at 4000 stays.
TEST(PlacementRepairTest, RaisesSmallAndNegativeValues)
{
    EXPECT_EQ(StartUp::repairPlacement({-200, 500, 3000, 100}), QRectF(0, 500, 4000, 4000));
    EXPECT_EQ(StartUp::repairPlacement({10, -1, 5000, 4000}), QRectF(10, 0, 5000, 4000));
    EXPECT_EQ(StartUp::repairPlacement({1185, 1695, 14445, 9345}), QRectF(1185, 1695, 14445, 9345));
}

TEST_F(StartUpTest, FirstStartWithAnEmptyStoreTakesEveryDefault)
{
    const QString location = SettingsSchema::defaultFileLocation();
    // Removed first, so that finding the folder after open() shows that this start created it.
    QDir(location).removeRecursively();
    f.open();
    SettingsPanel& s = *f.window->SettingsPic;
    EXPECT_TRUE(s.ChkUSB->isChecked());
    EXPECT_TRUE(s.chkRS232->isChecked());
    EXPECT_TRUE(s.UnitOption[2]->isChecked());
    EXPECT_EQ(s.unit(), DisplayUnit::Power);
    EXPECT_EQ(s.VoltDefault->text(), "230");
    EXPECT_EQ(s.PFDefault->text(), "1.0");
    EXPECT_EQ(s.CurrDefault->text(), "");
    EXPECT_EQ(s.fontName(), "Arial");
    EXPECT_DOUBLE_EQ(s.fontSize(), 12);
    EXPECT_EQ(s.FileBox->text(), location);
    EXPECT_TRUE(location.endsWith("/orva"));
    EXPECT_TRUE(QFileInfo(location).isDir()) << "the file location is created";
    EXPECT_EQ(s.CurrLabel->text(), f.window->CurrencySymbol);
    // The window opens at its design placement, 1185, 1695, 14445 x 9345 twips.
    const QRectF place = f.window->placementTwips();
    // Placements are compared to within one pixel's worth of twips, because a window's size is a
    // whole number of pixels.
    const double tpp = f.window->twipsPerPixel();
    EXPECT_NEAR(place.width(), 14445, tpp);
    EXPECT_NEAR(place.height(), 9345, tpp);
    // Every row editor exists, hidden until a view places it.
    for (int i = 0; i < PictureWidget::kRows; ++i) {
        ASSERT_NE(f.window->GPic->Inp[size_t(i)], nullptr);
        ASSERT_NE(f.window->GPic->ChkUse[size_t(i)], nullptr);
        EXPECT_TRUE(f.window->GPic->Volt[size_t(i)]->isHidden());
    }
}

TEST_F(StartUpTest, StoredSettingsComeBack)
{
    QTemporaryDir location;
    // Apart from ScanRS232, whose "1" is also the default, the stored values differ from the
    // first-start defaults, so a control that ignored the store would show up.
    storeSetting(Setting::ScanUSB, "0");
    storeSetting(Setting::ScanRS232, "1");
    storeSetting(Setting::FileLocation, location.path());
    storeSetting(Setting::VoltDefault, "110");
    storeSetting(Setting::PFDefault, "0.85");
    storeSetting(Setting::CurrDefault, "0.25");
    storeSetting(Setting::Units, "3");
    storeSetting(Setting::FontName, "Liberation Serif");
    storeSetting(Setting::FontSize, "10.5");
    f.open();
    SettingsPanel& s = *f.window->SettingsPic;
    EXPECT_FALSE(s.ChkUSB->isChecked());
    EXPECT_TRUE(s.chkRS232->isChecked());
    EXPECT_EQ(s.FileBox->text(), location.path());
    EXPECT_EQ(s.VoltDefault->text(), "110");
    EXPECT_EQ(s.PFDefault->text(), "0.85");
    EXPECT_EQ(s.CurrDefault->text(), "0.25");
    EXPECT_EQ(s.unit(), DisplayUnit::Currency);
    EXPECT_EQ(s.fontName(), "Liberation Serif");
    EXPECT_DOUBLE_EQ(s.fontSize(), 10.5);
    // Restoring changes nothing that was stored.
    EXPECT_EQ(storedSetting(Setting::FileLocation), location.path());
    EXPECT_EQ(storedSetting(Setting::ScanUSB), "0");
}

// A stored location that does not exist is made at start-up when its parent exists: one
// folder, never a tree of them (a half-typed path, a memory stick not plugged in), and never
// one relative to wherever the program was started.
TEST_F(StartUpTest, AMissingStoredLocationIsMadeOneLevelDeep)
{
    QTemporaryDir base;
    struct Case {
        QString stored;
        QString made; // empty: nothing is made
    };
    const Case cases[] = {
        {base.filePath("orva"), base.filePath("orva")},
        {base.filePath("stick/orva"), QString()},
        {"relative-orva", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        // Each case is a fresh start on a cleared store, with a window of its own.
        clearSettings();
        storeSetting(Setting::FileLocation, c.stored);
        WindowFixture w;
        w.open();
        w.window->ShowData();
        EXPECT_EQ(w.window->SettingsPic->FileBox->text(), c.stored);
        // The index of the first file row equals the number of fixed entries above it, so this
        // count means that no file is listed.
        EXPECT_EQ(w.window->LogList->count(), NavigationList::kFirstFile) << "Connect, Settings and History only";
        // Lists the top level only, which is enough for "stick/orva": a tree made for it would
        // show as "stick".
        const QStringList made = QDir(base.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        EXPECT_EQ(made, c.made.isEmpty() ? QStringList() : QStringList{QFileInfo(c.made).fileName()});
        EXPECT_EQ(QFileInfo::exists(c.stored), !c.made.isEmpty());
        // Takes away what this case made, so the next one does not find it; the base folder goes
        // too and has to be made again.
        QDir(base.path()).removeRecursively();
        QDir().mkpath(base.path());
    }
}

// Typing a location makes no folder either: the list follows what exists.
TEST_F(StartUpTest, TypingALocationMakesNoFolder)
{
    QTemporaryDir base;
    storeSetting(Setting::FileLocation, base.path());
    f.open();
    QLineEdit* box = f.window->SettingsPic->FileBox;
    // The cursor goes to the end so that the typed text extends the stored path instead of landing
    // inside it.
    box->setCursorPosition(int(box->text().size()));
    typeInto(box, "/new/orva");
    f.window->ShowData();
    f.window->ShowData();
    // The path is stored as typed although no such folder exists.
    EXPECT_EQ(storedSetting(Setting::FileLocation), base.filePath("new/orva"));
    EXPECT_TRUE(QDir(base.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(StartUpTest, UnusableStoredValuesLeaveTheControls)
{
    // "Units" of "7" keeps the design's "Current (Amp)"; a state that is no number keeps the box.
    storeSetting(Setting::Units, "7");
    // An unusable value is not treated like a missing one: with an empty store this box comes up
    // checked and the unit is Power, while here the box stays unchecked and the unit is Current.
    storeSetting(Setting::ScanUSB, "yes");
    storeSetting(Setting::FontSize, "big");
    storeSetting(Setting::WindowWidth, "wide");
    f.open();
    SettingsPanel& s = *f.window->SettingsPic;
    EXPECT_TRUE(s.UnitOption[0]->isChecked());
    EXPECT_EQ(s.unit(), DisplayUnit::Current);
    // Start-up leaves the unusable value in the store and does not write the unit in use over it.
    EXPECT_EQ(storedSetting(Setting::Units), "7");
    EXPECT_FALSE(s.ChkUSB->isChecked());
    EXPECT_DOUBLE_EQ(s.fontSize(), 12);
    EXPECT_NEAR(f.window->placementTwips().width(), 14445, f.window->twipsPerPixel());
}

TEST_F(StartUpTest, FontsTheSettingsPanelCannotSetAreSkipped)
{
    // At 445 points the window fits every control to the font half a point at a time; a
    // size of 5000 would fill the window with one list entry.
    for (const char* size : {"0", "-3", "0.5", "7.5", "24.5", "445", "513", "5000", "nan", "inf", "abc"}) {
        // Sizes from 8 to 24 are taken, so 7.5 and 24.5 probe just outside both ends. "nan" and
        // "inf" convert to a double without error, so checking that the text is a number would not
        // keep them out.
        clearSettings();
        storeSetting(Setting::FontSize, size);
        WindowFixture w;
        w.open(false);
        EXPECT_DOUBLE_EQ(w.window->SettingsPic->fontSize(), 12) << size;
    }
    // Both limits are included, and half points are kept.
    for (const char* size : {"8", "9.5", "24"}) {
        clearSettings();
        storeSetting(Setting::FontSize, size);
        WindowFixture w;
        w.open(false);
        EXPECT_DOUBLE_EQ(w.window->SettingsPic->fontSize(), QString(size).toDouble()) << size;
    }
    // A name of a million characters is no font's: the window would measure it in every caption.
    clearSettings();
    storeSetting(Setting::FontName, QString(1'000'000, 'N'));
    WindowFixture w;
    w.open(false);
    EXPECT_EQ(w.window->SettingsPic->fontName(), "Arial");
    w.window->ShowData();
    // The store was cleared before the long name went in, so the size shown beside the fallback
    // font is the default 12.
    EXPECT_EQ(w.window->SettingsPic->FontBut->text(), "Arial 12pt");
}

TEST_F(StartUpTest, PlacementsBeyondEveryScreenAreSkipped)
{
    // Taken as they were, these would ask for a window of gigabytes, or one nobody can see.
    storeSetting(Setting::WindowLeft, "99999999");
    storeSetting(Setting::WindowTop, "1e30");
    storeSetting(Setting::WindowWidth, "99999999");
    storeSetting(Setting::WindowHeight, "9e9");
    f.open(false);
    const QRectF place = f.window->placementTwips();
    const double tpp = f.window->twipsPerPixel();
    // Values far too large are replaced by the design placement, not cut down to a limit; only
    // values that are too small are raised, as the next test shows.
    EXPECT_NEAR(place.left(), 1185, tpp);
    EXPECT_NEAR(place.top(), 1695, tpp);
    EXPECT_NEAR(place.width(), 14445, tpp);
    EXPECT_NEAR(place.height(), 9345, tpp);
}

TEST_F(StartUpTest, StoredPlacementIsRepaired)
{
    // Of the four values only the top, 300, is acceptable and has to come through unchanged, which
    // shows that one bad value does not discard the others.
    storeSetting(Setting::WindowLeft, "-200");
    storeSetting(Setting::WindowTop, "300");
    storeSetting(Setting::WindowWidth, "3000");
    storeSetting(Setting::WindowHeight, "100");
    f.open(false);
    const QRectF place = f.window->placementTwips();
    const double tpp = f.window->twipsPerPixel();
    EXPECT_NEAR(place.left(), 0, tpp);
    EXPECT_NEAR(place.top(), 300, tpp);
    // Raised to 4000 x 4000 by the repair, and then to the window's least width of 10000.
    EXPECT_NEAR(place.width(), 10000, tpp);
    EXPECT_NEAR(place.height(), 4000, tpp);
}

TEST_F(StartUpTest, CaptionAndLogoFromTheProductPicture)
{
    writeJpeg(f.exeFolder.filePath("APPMeter.jpg"));
    f.open(false);
    // Built from the version macros, so the expected caption follows the program's version.
    const QString expected = QString("Meter v%1.%2.%3").arg(ORVA_VERSION_MAJOR).arg(ORVA_VERSION_MINOR).arg(ORVA_VERSION_PATCH);
    EXPECT_EQ(f.window->windowTitle(), expected);
    EXPECT_TRUE(f.window->windowTitle().startsWith("Meter v"));
    EXPECT_FALSE(f.window->GPic->LogoPic->pixmap().isNull());
    // The label takes the picture's own size, that of the image written above.
    EXPECT_EQ(f.window->GPic->LogoPic->size(), QSize(40, 20));
}

TEST_F(StartUpTest, CaptionWithoutAProductPicture)
{
    // Nothing was put into the program folder, so the title is the bare program name with no
    // version and the logo stays empty.
    f.open(false);
    EXPECT_EQ(f.window->windowTitle(), "ORVA");
    EXPECT_TRUE(f.window->GPic->LogoPic->pixmap().isNull());
}
