#include "SettingsStore.h"

#include <QDir>
#include <QStandardPaths>

namespace {
const QString kGroup = QStringLiteral("Settings");
}

SettingsStore::SettingsStore()
    : settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("ORVA"), QStringLiteral("ORVA"))
{
}

QString SettingsStore::read(const QString& key, const QString& defaultValue) const
{
    settings.beginGroup(kGroup);
    const QVariant value = settings.value(key);
    settings.endGroup();
    return value.isValid() ? value.toString() : defaultValue;
}

void SettingsStore::write(const QString& key, const QString& value)
{
    settings.beginGroup(kGroup);
    // The placement is stored at every render, five times a second in the live view: a text
    // the store already holds is not written again, so the file is not rewritten for nothing.
    const QVariant stored = settings.value(key);
    const bool same = stored.isValid() && stored.toString() == value;
    if (!same)
        settings.setValue(key, value);
    settings.endGroup();
    if (!same)
        settings.sync();
}

QString SettingsStore::defaultFileLocation()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir::cleanPath(QDir(documents).filePath(QStringLiteral("orva")));
}
