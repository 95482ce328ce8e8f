#include "app/SettingsPanel.h"
#include "app/WidgetPrompts.h"
#include "common/SettingsStore.h"
#include "support/WindowFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

class SettingsPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clearSettings();
        panel = std::make_unique<SettingsPanel>(store, prompts, 15);
        panel->show();
        panel->activateWindow();
        QApplication::processEvents();
    }
    SettingsStore store;
    FakePrompts prompts;
    std::unique_ptr<SettingsPanel> panel;
};

}

TEST_F(SettingsPanelTest, BuildingThePanelStoresNothing)
{
    for (const SettingsSchema::Entry& e : SettingsSchema::entries())
        EXPECT_EQ(storedSetting(e.key), "") << e.name;
    EXPECT_TRUE(panel->UnitOption[0]->isChecked());
    EXPECT_EQ(panel->CurrLabel->text(), "#");
}

TEST_F(SettingsPanelTest, FileLocationIsStoredAtEveryKeystrokeOfTheUser)
{
    panel->FileBox->setText("/data/");
    EXPECT_EQ(storedSetting(Setting::FileLocation), "") << "a text set by the program is not stored";
    panel->FileBox->setCursorPosition(6);
    typeInto(panel->FileBox, "o");
    EXPECT_EQ(storedSetting(Setting::FileLocation), "/data/o");
    typeInto(panel->FileBox, "rv");
    EXPECT_EQ(storedSetting(Setting::FileLocation), "/data/orv");
}

TEST_F(SettingsPanelTest, TextBoxesStoreEveryChangeAsTyped)
{
    struct Case {
        QLineEdit* box;
        Setting key;
        const char* text;
    };
    const Case cases[] = {{panel->VoltDefault, Setting::VoltDefault, "11"},
                          {panel->PFDefault, Setting::PFDefault, "abc"},
                          {panel->CurrDefault, Setting::CurrDefault, ""},
                          {panel->CurrDefault, Setting::CurrDefault, "0.3"}};
    for (const Case& c : cases) {
        c.box->setText(c.text);
        EXPECT_EQ(storedSetting(c.key), c.text) << keyName(c.key);
    }
}

TEST_F(SettingsPanelTest, UnitButtonsAndScanBoxesStoreAtOnce)
{
    for (int k : {3, 1, 0, 2}) {
        panel->UnitOption[size_t(k)]->click();
        EXPECT_EQ(storedSetting(Setting::Units), QString::number(k));
        EXPECT_EQ(panel->unit(), k);
    }
    struct Case {
        QCheckBox* box;
        Setting key;
    };
    for (const Case c : {Case{panel->ChkUSB, Setting::ScanUSB}, Case{panel->chkRS232, Setting::ScanRS232}}) {
        c.box->click();
        EXPECT_EQ(storedSetting(c.key), "1") << keyName(c.key);
        c.box->click();
        EXPECT_EQ(storedSetting(c.key), "0") << keyName(c.key);
    }
}

TEST_F(SettingsPanelTest, FontButtonStoresTheDialogsFont)
{
    prompts.fontChosen = true;
    prompts.fontName = "Liberation Serif";
    prompts.fontSize = 10.5;
    panel->FontBut->click();
    EXPECT_EQ(storedSetting(Setting::FontName), "Liberation Serif");
    EXPECT_EQ(storedSetting(Setting::FontSize), "10.5");
    EXPECT_EQ(panel->fontName(), "Liberation Serif");

    // Cancelling stores the unchanged font again.
    prompts.fontChosen = false;
    storeSetting(Setting::FontName, "");
    panel->FontBut->click();
    EXPECT_EQ(storedSetting(Setting::FontName), "Liberation Serif");
    EXPECT_DOUBLE_EQ(panel->fontSize(), 10.5);
}

TEST_F(SettingsPanelTest, ControlsSitAtTheirPlaces)
{
    struct Case {
        QWidget* control;
        QRect twips;
    };
    const Case cases[] = {
        {panel->FileBox, {2040, 120, 4335, 405}},     {panel->UnitOption[0], {2040, 840, 2775, 405}},
        {panel->UnitOption[1], {2040, 1320, 2775, 405}}, {panel->UnitOption[2], {2040, 1800, 2775, 405}},
        {panel->UnitOption[3], {2040, 2280, 2775, 405}}, {panel->VoltDefault, {2040, 2760, 1215, 405}},
        {panel->PFDefault, {2040, 3240, 1215, 405}},  {panel->CurrLabel, {2040, 3720, 375, 375}},
        {panel->CurrDefault, {2400, 3720, 615, 405}}, {panel->FontBut, {2040, 4200, 2655, 495}},
        {panel->ChkUSB, {240, 4800, 2055, 375}},      {panel->chkRS232, {240, 5280, 2055, 375}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control->objectName().toStdString());
        const QRect g = c.control->geometry();
        EXPECT_NEAR(g.x() * 15, c.twips.x(), 8);
        EXPECT_NEAR(g.y() * 15, c.twips.y(), 8);
        EXPECT_NEAR(g.width() * 15, c.twips.width(), 8);
        EXPECT_NEAR(g.height() * 15, c.twips.height(), 8);
    }
    // The scan boxes have their captions on the left.
    EXPECT_EQ(panel->ChkUSB->layoutDirection(), Qt::RightToLeft);
}

TEST(FontDialogTest, OpensAtTheFontInUseAndOkKeepsItsName)
{
    // "Arial" is found through fontconfig only; the dialog must still start on it.
    const QString family = QFontInfo(QFont("Arial")).family();
    ASSERT_TRUE(QFontDatabase::families().contains(family)) << family.toStdString();
    QWidget parent;
    WidgetPrompts prompts(&parent);
    QString shownFamily;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget())) {
            shownFamily = dialog->currentFont().family();
            dialog->accept();
        }
    });
    answer.start(20);
    QString name = "Arial";
    double size = 12;
    ASSERT_TRUE(prompts.chooseFont(name, size));
    EXPECT_EQ(shownFamily, family);
    EXPECT_EQ(name, "Arial");
    EXPECT_DOUBLE_EQ(size, 12);
}
