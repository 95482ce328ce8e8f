#pragma once

// Every key of the settings store. SettingsSchema holds each one's stored name and default.
enum class Setting {
    ScanUSB,
    ScanRS232,
    WindowTop,
    WindowLeft,
    WindowHeight,
    WindowWidth,
    FileLocation,
    VoltDefault,
    PFDefault,
    CurrDefault,
    Units,
    FontName,
    FontSize,
    KeepHistory,
    Tariff,
};
