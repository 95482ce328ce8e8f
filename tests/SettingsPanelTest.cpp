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
        EXPECT_EQ(panel->unit(), DisplayUnit(k));
    }
    struct Case {
        QCheckBox* box;
        Setting key;
        bool ViewSettings::*seen; // what a render, the connect page's among them, is told
    };
    for (const Case c : {Case{panel->ChkUSB, Setting::ScanUSB, &ViewSettings::usbEnabled},
                         Case{panel->chkRS232, Setting::ScanRS232, &ViewSettings::rs232Enabled},
                         Case{panel->ChkHistory, Setting::KeepHistory, &ViewSettings::keepHistory}}) {
        c.box->click();
        EXPECT_EQ(storedSetting(c.key), "1") << keyName(c.key);
        EXPECT_TRUE(panel->viewSettings().*c.seen) << keyName(c.key);
        c.box->click();
        EXPECT_EQ(storedSetting(c.key), "0") << keyName(c.key);
        EXPECT_FALSE(panel->viewSettings().*c.seen) << keyName(c.key);
    }
    EXPECT_EQ(panel->ChkHistory->text(), "Keep a history of downloads");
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

// The font dialog offers sizes up to 72 points and takes any size typed in: the panel keeps
// to the sizes a start reads back, and to a font's name.
TEST_F(SettingsPanelTest, FontButtonStoresOnlyAFontAStartReadsBack)
{
    struct Case {
        QString name;
        double size;
        QString storedName;
        const char* storedSize;
    };
    const Case cases[] = {
        {"Liberation Serif", 72, "Liberation Serif", "24"},   {"Liberation Sans", 6, "Liberation Sans", "8"},
        {"Liberation Sans", 24, "Liberation Sans", "24"},     {"Liberation Mono", 8, "Liberation Mono", "8"},
        {QString(300, 'N'), 11, "Liberation Mono", "11"},     {"Liberation Serif", -1, "Liberation Serif", "11"},
    };
    prompts.fontChosen = true;
    for (const Case& c : cases) {
        prompts.fontName = c.name;
        prompts.fontSize = c.size;
        panel->FontBut->click();
        EXPECT_EQ(storedSetting(Setting::FontName), c.storedName) << c.size;
        EXPECT_EQ(storedSetting(Setting::FontSize), c.storedSize) << c.size;
        EXPECT_EQ(store.fontName(), c.storedName);
        EXPECT_EQ(store.fontSize(), QString(c.storedSize).toDouble());
    }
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

TEST_F(SettingsPanelTest, EveryCaptionAndValueFitsItsControlAtEveryFontSize)
{
    panel->CurrDefault->setText(QStringLiteral("0.25"));
    panel->CurrLabel->setText(QStringLiteral("€"));
    // The sizes the font dialog offers.
    for (double size : {8.0, 9.0, 10.0, 11.0, 12.0, 14.0, 16.0, 18.0, 20.0, 22.0, 24.0}) {
        QFont chosen(QStringLiteral("Arial"));
        chosen.setPointSizeF(size);
        panel->FontBut->setText(QStringLiteral("Arial %1pt").arg(size));
        panel->applyFont(chosen);
        std::vector<std::pair<QWidget*, QString>> texts;
        for (QLabel* label : panel->findChildren<QLabel*>())
            texts.push_back({label, label->text()});
        for (QRadioButton* option : panel->UnitOption)
            texts.push_back({option, option->text()});
        texts.push_back({panel->FontBut, panel->FontBut->text()});
        for (QLineEdit* box : {panel->VoltDefault, panel->PFDefault, panel->CurrDefault})
            texts.push_back({box, box->text()});
        for (const auto& [control, text] : texts) {
            const QFontMetrics metrics(control->font());
            const int room = qobject_cast<QRadioButton*>(control) ? control->width() - 20 : control->width();
            EXPECT_LE(metrics.horizontalAdvance(text), room) << text.toStdString() << " at " << size << " pt";
            EXPECT_LE(metrics.height(), control->height()) << text.toStdString() << " at " << size << " pt";
            EXPECT_LE(control->font().pointSizeF(), size);
            EXPECT_GE(control->font().pointSizeF(), 6);
        }
        // What fits keeps the chosen size.
        if (size <= 10)
            EXPECT_DOUBLE_EQ(panel->FontBut->font().pointSizeF(), size);
        EXPECT_EQ(panel->FileBox->font().family(), chosen.family());
    }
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
