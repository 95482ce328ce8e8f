#pragma once
#include "common/DisplayUnit.h"
#include "common/Setting.h"
#include "common/SettingsSchema.h"
#include "views/ViewSettings.h"

#include <QFont>
#include <QWidget>
#include <array>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStyle;
class QTableWidget;
class Prompts;
class SettingsStore;

// SettingsPic: the settings panel. Every control stores its key the moment it changes.
class SettingsPanel : public QWidget {
    Q_OBJECT
public:
    // twipsPerPixel: the screen's 1440 / logical DPI.
    SettingsPanel(SettingsStore& store, Prompts& prompts, double twipsPerPixel, QWidget* parent = nullptr);

    // The selected display unit (the first while none is).
    DisplayUnit unit() const;
    // The font held by the font dialog CD1.
    QString fontName() const { return cdFontName; }
    double fontSize() const { return cdFontSize; }
    void setCdFont(const QString& name, double size);
    // That font, as the controls take it.
    QFont cdFont() const;
    // What the controls hold, for a render.
    ViewSettings viewSettings() const;
    // The chosen font for the panel: its places grow with the font as far as the panel has
    // room, its captions (labels, option buttons, check boxes and the font button) take one
    // size, the largest at which all of them fit, and the indicators follow; the font button
    // names the dialog's font.
    void applyFont(const QFont& font);

    QLineEdit* FileBox;
    std::array<QRadioButton*, 4> UnitOption;
    QLineEdit* VoltDefault;
    QLineEdit* PFDefault;
    QLabel* CurrLabel;
    QLineEdit* CurrDefault;
    QPushButton* FontBut;
    QCheckBox* ChkUSB;
    QCheckBox* chkRS232;
    QCheckBox* ChkHistory;
    // The tariff: a row for each band, with its period's first day and standing charge, and
    // the currency. What is typed is stored when it makes a valid tariff, else the reason
    // shows beside the table and the stored tariff stays.
    QLineEdit* TariffCurrency;
    QTableWidget* TariffTable;
    QPushButton* TariffAdd;
    QPushButton* TariffRemove;
    QLabel* TariffReason;

    // Fills the tariff table from a stored tariff's JSON text (empty: no tariff).
    void showTariff(const QByteArray& json);

signals:
    // The user chose a font in the font dialog (it is stored and the panel shows it).
    void fontChosen();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Design {
        QWidget* control;
        QRect twips; // the control's place at the design's font
    };
    void place(QWidget* control, int left, int top, int width, int height);
    void placeAt(const Design& design);
    // How much larger than the design the places are for this font and the panel's size.
    double scaleFor(const QFont& font) const;
    // Places the controls and fits their fonts, when the font or the places changed.
    void layOut();
    QLabel* label(const QString& text, int left, int top, int width, int height);
    QLineEdit* textBox(Setting key, const QString& text, int left, int top, int width, int height);
    QCheckBox* checkBox(Setting key, const QString& caption, int left, int top, int width, int height);
    void fontClicked();
    void buildTariffTable();
    void addTariffRow();
    void removeTariffRow();
    // Stores the table as the tariff when it is one, or shows why it is not.
    void tariffEdited();

    SettingsStore& store;
    Prompts& prompts;
    double twipsPerPixel;
    QString cdFontName = SettingsSchema::defaultText(Setting::FontName);
    double cdFontSize = SettingsSchema::defaultText(Setting::FontSize).toDouble();
    std::array<QLabel*, 8> labels{};
    QString acceptedTariff; // the JSON text of the tariff in effect, "" for none
    std::vector<Design> designs;
    QStyle* indicators = nullptr;
    double scale = 1;
    bool fontShown = false;
    QFont shownFont;   // the font applied last
    QFont laidOutFont; // the font the controls were fitted to last
};
