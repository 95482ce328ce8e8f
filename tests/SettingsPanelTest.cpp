/*
 * Exercises the settings panel against cleared settings and faked dialogs, and the real font
 * dialog once by itself. The panel cases type, click or set texts and cells, then compare what
 * storedSetting returns, what the panel's accessors report and what its controls show. The stored
 * text is read apart from the panel, so a value that merely shows in a control does not pass for a
 * stored one. Several cases step through a list on one panel: the state one step leaves is where
 * the next begins, so the order of those lists matters.
 */
#include "app/SettingsPanel.h"
#include "app/SettingsRestore.h"
#include "app/WidgetPrompts.h"
#include "common/SettingsStore.h"
#include "common/Tariff.h"
#include "support/WindowFixture.h"

#include <QAbstractButton>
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
#include <QStyle>
#include <QTableWidget>
#include <gtest/gtest.h>
#include <map>

namespace {

// GoogleTest builds a new fixture object for each test, so no test sees the controls another one
// changed; the stored settings outlive the object and have to be cleared in SetUp.
class SettingsPanelTest : public ::testing::Test {
protected:
    // Clearing comes before the panel is built, so that neither its constructor nor the test meets
    // settings left by an earlier test. The panel is shown and activated, and the pending events
    // are run, before a test types into it or measures it.
    void SetUp() override
    {
        clearSettings();
        panel = std::make_unique<SettingsPanel>(store, prompts, 15);
        panel->show();
        panel->activateWindow();
        QApplication::processEvents();
    }
    // The panel is built on the store and the prompts, so both are declared before it: members are
    // destroyed in reverse order, and the panel goes first.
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
    // QLineEdit::setText emits textChanged but not textEdited, while typing emits both. This box
    // must tell the two apart, unlike the default boxes in TextBoxesStoreEveryChangeAsTyped, where
    // setText alone has to store.
    panel->FileBox->setText("/data/");
    EXPECT_EQ(storedSetting(Setting::FileLocation), "") << "a text set by the program is not stored";
    // Position 6 is the end of the six characters of "/data/", so the typed "o" gives "/data/o"
    // and not a text with the letter inside it.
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
    // Texts are stored as they stand, with no check that they are numbers: "abc" is kept for
    // PFDefault. CurrDefault comes twice, so that a later text is seen to replace an earlier one.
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
    // Option 0 is checked when the panel is built, so it is clicked after 3 and 1, when the click
    // is a real change. The index of a button is both the number stored and the value of
    // DisplayUnit.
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
        // The first click has to turn the box on and the second off, so this relies on the boxes
        // starting unchecked. Off is stored as "0", which differs from the empty text of a setting
        // never stored.
        c.box->click();
        EXPECT_EQ(storedSetting(c.key), "1") << keyName(c.key);
        EXPECT_TRUE(panel->viewSettings().*c.seen) << keyName(c.key);
        c.box->click();
        EXPECT_EQ(storedSetting(c.key), "0") << keyName(c.key);
        EXPECT_FALSE(panel->viewSettings().*c.seen) << keyName(c.key);
    }
    EXPECT_EQ(panel->ChkHistory->text(), "Keep a history of downloads");
}

// The tariff table, a band a row: what makes a tariff is stored as its JSON text; what does
// not is refused with its field named beside the table, and the stored tariff stays.
TEST_F(SettingsPanelTest, TariffTableStoresATariffAndNamesTheFieldOfARefusedOne)
{
    // Setting an item's text makes the table report a changed item, as an edit by the user does.
    // The item has to exist already, so a row is added with TariffAdd before its cells are typed.
    const auto type = [&](int row, int column, const QString& text) { panel->TariffTable->item(row, column)->setText(text); };
    typeInto(panel->TariffCurrency, QStringLiteral("€"));
    panel->TariffAdd->click();
    // The columns in order are the start of the period, the standing charge per day, the days, the
    // hours and the price.
    for (int c = 0; c < 5; ++c)
        type(0, c, QStringList{"2026-01-01", "0.35", "Mon-Fri", "07-22", "0.32"}[c]);
    panel->TariffAdd->click(); // the next band of the same period, for every other hour
    // Only the price is typed, so the added row itself has to stand for the same period, Mon-Sun
    // and 00-24, as the second band of the expected text shows.
    type(1, 4, QStringLiteral("0.21"));
    // The expected text is parsed and written out again, so the comparison is with the form toJson
    // gives and not with the spacing or line breaks of this literal. The result is used unchecked,
    // so the literal must stay a valid tariff.
    const QString twoBands = QString::fromUtf8(
        Tariff::fromJson(R"({"currency": "€", "periods": [{"from": "2026-01-01", "standing_per_day": 0.35, "bands": [
                             {"days": "Mon-Fri", "hours": "07-22", "price": 0.32},
                             {"days": "Mon-Sun", "hours": "00-24", "price": 0.21}]}]})",
                         nullptr)
            ->toJson());
    EXPECT_EQ(storedSetting(Setting::Tariff), twoBands);
    EXPECT_EQ(panel->TariffReason->text(), "");
    EXPECT_EQ(panel->viewSettings().tariffText, twoBands);

    // Each case spoils one cell of the good table. Fields count from 0, so row 1 is bands[1] of
    // periods[0]. The "0.5" is a number, yet it is refused in the second row because the first row
    // gives the same period a standing charge of 0.35.
    const struct Case {
        int row, column;
        const char* text;
        const char* field;
    } cases[] = {
        {1, 3, "22-07", "periods[0].bands[1].hours: "},
        {0, 4, "abc", "periods[0].bands[0].price: "},
        {1, 1, "0.5", "periods[0].standing_per_day: "},
        {0, 0, "1 Jan", "periods[0].from: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString typed = panel->TariffTable->item(c.row, c.column)->text();
        type(c.row, c.column, QString::fromUtf8(c.text));
        // Only the start of the reason is compared, which leaves the wording after the field's
        // name free to change.
        EXPECT_TRUE(panel->TariffReason->text().startsWith(QString::fromLatin1(c.field)))
            << panel->TariffReason->text().toStdString();
        EXPECT_EQ(storedSetting(Setting::Tariff), twoBands);
        // Putting the old text back makes the table a tariff again: the reason must clear, and the
        // next case starts with a single wrong cell.
        type(c.row, c.column, typed);
        EXPECT_EQ(panel->TariffReason->text(), "");
    }

    // The next start shows the stored tariff; a table emptied is no tariff.
    SettingsPanel again(store, prompts, 15);
    SettingsRestore(store, again).tariff();
    // An assertion that stops the test, since item() returns null for a row that is not there and
    // the lines below use the result directly.
    ASSERT_EQ(again.TariffTable->rowCount(), 2);
    EXPECT_EQ(again.TariffTable->item(0, 1)->text(), "0.35");
    EXPECT_EQ(again.TariffTable->item(1, 4)->text(), "0.21");
    EXPECT_EQ(again.TariffCurrency->text(), "€");
    EXPECT_EQ(again.viewSettings().tariffText, twoBands);
    // One click for each of the two rows. With the last row gone the setting must be the empty
    // text, not the JSON of a tariff without periods.
    panel->TariffRemove->click();
    panel->TariffRemove->click();
    EXPECT_EQ(storedSetting(Setting::Tariff), "");
    EXPECT_EQ(panel->viewSettings().tariffText, "");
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
    // The stored name is emptied without the panel's knowledge, so finding "Liberation Serif"
    // afterwards proves that the cancelled dialog led to a new write.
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
    // Sizes are held to 8 to 24: 72 is stored as 24 and 6 as 8, while 8 and 24 themselves pass
    // unchanged. Name and size are judged apart: the 300-letter name leaves "Liberation Mono" from
    // the case before but its size 11 is taken, and the size -1 leaves that 11 while the name
    // changes. The last two cases therefore depend on the order.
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
        // Read through the store as well, to show that the stored texts come back as the same name
        // and size.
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
    // Places are x, y, width and height in twips, at 15 twips to the pixel, the number given to
    // the panel in SetUp. The width 4335 of FileBox is thus 289 pixels.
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
        // Eight twips is just over half a pixel, so rounding to the nearest pixel passes and a
        // control one whole pixel off, 15 twips, fails.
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
        // The button's caption names the font and so changes with the size. It is set before
        // applyFont, so that the text being fitted is the one measured below.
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
            // An option button gives up 20 pixels of its width to the indicator and the gap beside
            // it; the other controls have their full width for the text.
            const int room = qobject_cast<QRadioButton*>(control) ? control->width() - 20 : control->width();
            EXPECT_LE(metrics.horizontalAdvance(text), room) << text.toStdString() << " at " << size << " pt";
            EXPECT_LE(metrics.height(), control->height()) << text.toStdString() << " at " << size << " pt";
            // A text too large for its control is shrunk, never enlarged, and not below 6 points.
            EXPECT_LE(control->font().pointSizeF(), size);
            EXPECT_GE(control->font().pointSizeF(), 6);
        }
        // What fits keeps the chosen size.
        if (size <= 10) {
            EXPECT_DOUBLE_EQ(panel->FontBut->font().pointSizeF(), size);
        }
        // QFont::family is the name asked for, not the font found for it, so this holds on a
        // machine without Arial too.
        EXPECT_EQ(panel->FileBox->font().family(), chosen.family());
    }
}

namespace {

// The panel's captions: labels, option buttons, check boxes and the push buttons (the
// tariff table's own corner button is none).
std::vector<QWidget*> captionsOf(SettingsPanel& panel)
{
    // Labels are put in first, so the front of the list is a label. The search goes through the
    // whole tree of children, which is why buttons inside the table have to be left out by hand.
    std::vector<QWidget*> captions;
    for (QLabel* label : panel.findChildren<QLabel*>())
        captions.push_back(label);
    for (QAbstractButton* button : panel.findChildren<QAbstractButton*>())
        if (!panel.TariffTable->isAncestorOf(button))
            captions.push_back(button);
    return captions;
}

int indicatorOf(const QAbstractButton* button)
{
    const bool option = qobject_cast<const QRadioButton*>(button);
    // Option buttons and check boxes have separate metrics in a style. The button is passed along
    // because a style may answer differently for each widget.
    return button->style()->pixelMetric(option ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth,
                                        nullptr, button);
}

}

// Every caption of the panel in one size, the largest at which each fits its place; the
// places grow with the font where the panel has room. Check boxes and option buttons take
// the font, and their indicators grow with it.
TEST_F(SettingsPanelTest, CaptionsTakeOneSizeAndTheBoxesFollowTheFont)
{
    struct Case {
        QSize panel; // pixels
        double size;
    };
    std::map<double, double> captionSize; // in the small panel, by chosen size
    std::map<double, int> indicator;
    // The chosen size rises and then the panel grows at the same 24 points, so caption sizes may
    // only stay or rise from one step to the next. The check against the previous size needs this
    // order.
    for (const Case& c : {Case{{441, 425}, 8}, Case{{441, 425}, 14}, Case{{441, 425}, 24}, Case{{1000, 900}, 24}}) {
        SCOPED_TRACE(std::to_string(c.panel.width()) + " px, " + std::to_string(int(c.size)) + " pt");
        panel->resize(c.panel);
        QFont chosen(QStringLiteral("DejaVu Serif"));
        chosen.setPointSizeF(c.size);
        panel->setCdFont(chosen.family(), c.size);
        panel->applyFont(chosen);
        const std::vector<QWidget*> captions = captionsOf(*panel);
        // Ten labels, four unit options, three check boxes and three push buttons. A caption added
        // to the panel or taken from it changes this sum.
        ASSERT_EQ(captions.size(), 10u + 4u + 3u + 3u);
        const double size = captions.front()->font().pointSizeF();
        for (QWidget* caption : captions) {
            const auto* button = qobject_cast<QAbstractButton*>(caption);
            const QString text = button ? button->text() : qobject_cast<QLabel*>(caption)->text();
            EXPECT_EQ(caption->font().family(), "DejaVu Serif") << text.toStdString();
            EXPECT_DOUBLE_EQ(caption->font().pointSizeF(), size) << text.toStdString();
            // Room for the indicator plus 4 pixels before the text; labels and push buttons have
            // none. Inside this loop the name hides the map of the same name, which is used again
            // after it.
            const int indicator = button && !qobject_cast<const QPushButton*>(button) ? indicatorOf(button) + 4 : 0;
            const QFontMetrics metrics(caption->font());
            EXPECT_LE(indicator + metrics.horizontalAdvance(text), caption->width()) << text.toStdString();
            EXPECT_LE(metrics.height(), caption->height()) << text.toStdString();
        }
        EXPECT_LE(size, c.size);
        EXPECT_EQ(panel->FontBut->text(), QStringLiteral("DejaVu Serif %1pt").arg(c.size));
        // The last key of the map is the largest size chosen so far. At 14 points this gives the
        // result for 8, and in the large panel the one the small panel gave at 24. It is read
        // before the current result is entered, or the step would be compared with itself.
        const double previous = captionSize.empty() ? 0 : captionSize.rbegin()->second;
        EXPECT_GE(size, previous) << "a larger font never gives smaller captions";
        // Both steps at 24 points share one key, and the larger result stays. The comparison of 24
        // with 14 after the loop thus has the large panel's captions to count on; the small panel
        // may give the same size for both.
        captionSize[c.size] = std::max(captionSize[c.size], size);
        indicator[c.size] = std::max(indicator[c.size], indicatorOf(panel->ChkUSB));
    }
    EXPECT_DOUBLE_EQ(captionSize[8], 8) << "what fits keeps the chosen size";
    EXPECT_GT(captionSize[24], captionSize[14]) << "a panel with room has larger places";
    EXPECT_GT(indicator[24], indicator[8]);
    EXPECT_EQ(indicatorOf(panel->UnitOption[0]), indicatorOf(panel->ChkUSB));
}

// The font chosen in the dialog shows in the font button and the captions at once, and the
// window is told, so that its next render gives the font to the rest of it.
TEST_F(SettingsPanelTest, AChosenFontShowsAtOnce)
{
    // Applies the panel's own font first, so the test starts from a panel already laid out once
    // and sees the click change it.
    panel->applyFont(panel->cdFont());
    int told = 0;
    QObject::connect(panel.get(), &SettingsPanel::fontChosen, [&] { ++told; });
    prompts.fontChosen = true;
    prompts.fontName = "DejaVu Sans";
    prompts.fontSize = 18;
    panel->FontBut->click();
    EXPECT_EQ(panel->FontBut->text(), "DejaVu Sans 18pt");
    for (QWidget* caption : captionsOf(*panel))
        EXPECT_EQ(caption->font().family(), "DejaVu Sans") << caption->objectName().toStdString();
    EXPECT_EQ(told, 1);
    // Name and size in the fake stay as they were; only the answer turns to cancelled. The panel
    // stores its unchanged font again in that case, as FontButtonStoresTheDialogsFont shows, but
    // must not send the signal.
    prompts.fontChosen = false;
    panel->FontBut->click();
    EXPECT_EQ(told, 1) << "a cancelled dialog changes nothing";
}

// Uses the real WidgetPrompts instead of the fake, and needs neither the panel nor the settings,
// so it stands outside the fixture.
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
        // Ticks that come before the font dialog is the active modal widget do nothing, and the
        // timer tries again. The family is read before accept, while the dialog still shows the
        // font it opened with.
        if (auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget())) {
            shownFamily = dialog->currentFont().family();
            dialog->accept();
        }
    });
    // Started before chooseFont, which does not return until the dialog is closed; the timer fires
    // from the event loop that runs meanwhile.
    answer.start(20);
    QString name = "Arial";
    double size = 12;
    ASSERT_TRUE(prompts.chooseFont(name, size));
    EXPECT_EQ(shownFamily, family);
    // The arguments carry the starting font in and the answer out. Accepting without a change must
    // leave "Arial" and not the family it was resolved to, or opening the dialog would rename the
    // user's font.
    EXPECT_EQ(name, "Arial");
    EXPECT_DOUBLE_EQ(size, 12);
}
