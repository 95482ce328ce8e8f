#pragma once

class SettingsPanel;
class SettingsStore;

// Start-up puts the stored settings back into the settings panel's controls, one step at a
// time: a step that fails leaves its controls as they were and the next goes on.
class SettingsRestore {
public:
    SettingsRestore(const SettingsStore& store, SettingsPanel& panel);

    // ChkUSB, chkRS232 and ChkHistory, each on its own.
    void scanBoxes();
    void fileLocation();
    // VoltDefault, PFDefault and CurrDefault.
    void defaults();
    // A stored text other than 0..3 selects nothing and the design's first unit stays.
    void unit();
    void font();
    // The tariff table; a stored text that is no tariff leaves it empty.
    void tariff();

private:
    const SettingsStore& store;
    SettingsPanel& panel;
};
