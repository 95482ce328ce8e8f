/*
 * Copies stored settings from the store into the panel's controls, one group per method; both
 * objects are held by reference and must outlive this one.
 */
#include "SettingsRestore.h"

#include "SettingsPanel.h"
#include "common/Guarded.h"
#include "common/SettingsStore.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

SettingsRestore::SettingsRestore(const SettingsStore& store, SettingsPanel& panel) : store(store), panel(panel) {}

void SettingsRestore::scanBoxes()
{
    auto restore = [this](QCheckBox* box, Setting key) { box->setChecked(store.switchedOn(key)); };
    guarded([&] { restore(panel.ChkUSB, Setting::ScanUSB); });
    guarded([&] { restore(panel.chkRS232, Setting::ScanRS232); });
    guarded([&] { restore(panel.ChkHistory, Setting::KeepHistory); });
}

void SettingsRestore::fileLocation() { panel.FileBox->setText(store.read(Setting::FileLocation)); }

void SettingsRestore::defaults()
{
    // The three reads share one step, so an exception from one leaves the boxes after it
    // unchanged.
    panel.VoltDefault->setText(store.read(Setting::VoltDefault));
    panel.PFDefault->setText(store.read(Setting::PFDefault));
    panel.CurrDefault->setText(store.read(Setting::CurrDefault));
}

void SettingsRestore::unit()
{
    // The unit is used directly as an index into four buttons, so it must lie in 0..3.
    if (const auto unit = displayUnitFromText(store.read(Setting::Units)))
        panel.UnitOption[size_t(*unit)]->setChecked(true);
}

// Without a stored size the panel's own current size is passed back.
void SettingsRestore::font() { panel.setCdFont(store.fontName(), store.fontSize().value_or(panel.fontSize())); }

void SettingsRestore::tariff() { panel.showTariff(store.read(Setting::Tariff).toUtf8()); }
