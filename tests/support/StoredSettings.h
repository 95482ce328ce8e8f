#pragma once
#include "common/SettingsSchema.h"
#include "common/SettingsStore.h"

#include <QSettings>
#include <string>

// The settings store of the test run, by the keys of the settings table.

// Empties the store.
inline void clearSettings() { SettingsStore().clear(); }

// What the store holds for key, "" when nothing (not the key's default).
inline QString storedSetting(Setting key)
{
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "ORVA", "ORVA");
    return settings.value("Settings/" + SettingsSchema::name(key)).toString();
}

inline void storeSetting(Setting key, const QString& value) { SettingsStore().write(key, value); }

// Forgets one key, so that reads give its default.
inline void forgetSetting(Setting key)
{
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "ORVA", "ORVA");
    settings.remove("Settings/" + SettingsSchema::name(key));
    settings.sync();
}

// The key's name for a test's messages.
inline std::string keyName(Setting key) { return SettingsSchema::name(key).toStdString(); }
