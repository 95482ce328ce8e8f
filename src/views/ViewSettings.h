#pragma once
#include "common/DisplayUnit.h"
#include "common/SettingsSchema.h"
#include "common/Tariff.h"

#include <QLocale>
#include <QString>

// The stored settings a render works with, as the settings panel's controls hold them;
// until filled, what a first start has.
struct ViewSettings {
    DisplayUnit unit = displayUnitFromText(SettingsSchema::defaultText(Setting::Units)).value_or(DisplayUnit::Power);
    QString currencySymbol;
    QString voltDefault = SettingsSchema::defaultText(Setting::VoltDefault);
    QString pfDefault = SettingsSchema::defaultText(Setting::PFDefault);
    QString costText = SettingsSchema::defaultText(Setting::CurrDefault);
    // The JSON text of the user's own tariff (the setting "Tariff" or `--tariff`); empty: none.
    QString tariffText = SettingsSchema::defaultText(Setting::Tariff);
    QString fontName = SettingsSchema::defaultText(Setting::FontName);
    double fontSize = SettingsSchema::defaultText(Setting::FontSize).toDouble();
    // The folder of the download files.
    QString fileLocation;
    // Where the live view looks for a logger ("Enable USB", "Enable RS-232").
    bool usbEnabled = true;
    bool rs232Enabled = true;
    // Whether downloads and opened download files go into the history ("Keep a history of downloads").
    bool keepHistory = true;

    // The tariff that prices the hours: the user's own when its text is valid, else the cost
    // box's price for every hour.
    Tariff tariff(const QLocale& locale) const;
    // The currency symbol shown with money: the tariff's when it names one.
    QString shownCurrency() const;

    bool operator==(const ViewSettings&) const = default;
};
