#pragma once
#include "common/DisplayUnit.h"
#include "common/Setting.h"
#include "common/SettingsSchema.h"
#include "views/ViewSettings.h"

#include <QWidget>
#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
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
    // What the controls hold, for a render.
    ViewSettings viewSettings() const;
    // The font of the panel's labels, boxes, option buttons and button.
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

private:
    void place(QWidget* control, int left, int top, int width, int height);
    QLabel* label(const QString& text, int left, int top, int width, int height);
    QLineEdit* textBox(Setting key, const QString& text, int left, int top, int width, int height);
    QCheckBox* checkBox(Setting key, const QString& caption, int left, int top, int width, int height);
    void fontClicked();

    SettingsStore& store;
    Prompts& prompts;
    double twipsPerPixel;
    QString cdFontName = SettingsSchema::defaultText(Setting::FontName);
    double cdFontSize = SettingsSchema::defaultText(Setting::FontSize).toDouble();
    std::array<QLabel*, 6> labels{};
};
