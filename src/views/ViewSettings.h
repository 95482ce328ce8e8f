#pragma once
#include <QString>

// The stored settings a render works with, as the settings panel's controls hold them.
struct ViewSettings {
    int unit = 2; // 0 Current, 1 Apparent Power, 2 Power, 3 Currency
    QString currencySymbol;
    QString voltDefault = QStringLiteral("230");
    QString pfDefault = QStringLiteral("1.0");
    QString costText;
    QString fontName = QStringLiteral("Arial");
    double fontSize = 12;
    // The folder of the download files.
    QString fileLocation;
};
