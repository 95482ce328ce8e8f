#pragma once
#include "Setting.h"

#include <QSettings>
#include <QString>
#include <optional>

// The user's settings: organisation and application "ORVA", group "Settings". Values are
// texts; every write reaches the store at once. Names and defaults come from SettingsSchema.
class SettingsStore {
public:
    SettingsStore();

    // The stored text, or the key's default while nothing is stored.
    QString read(Setting key) const;
    void write(Setting key, const QString& value);
    // Forgets every stored setting.
    void clear();

    // A check box's stored state: on for a stored 1 (the default), off for anything else.
    bool switchedOn(Setting key) const;
    // The stored font size when the settings panel could have set it.
    std::optional<double> fontSize() const;
    // The stored font name when the settings panel could have set it, else the default.
    QString fontName() const;

private:
    mutable QSettings settings;
};
