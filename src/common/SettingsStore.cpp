#include "SettingsStore.h"

#include "NumberText.h"
#include "SettingsSchema.h"

namespace {
const QString kGroup = QStringLiteral("Settings");
}

SettingsStore::SettingsStore()
    : settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("ORVA"), QStringLiteral("ORVA"))
{
}

QString SettingsStore::read(Setting key) const
{
    settings.beginGroup(kGroup);
    const QVariant value = settings.value(SettingsSchema::name(key));
    settings.endGroup();
    return value.isValid() ? value.toString() : SettingsSchema::defaultText(key);
}

void SettingsStore::write(Setting key, const QString& value)
{
    const QString name = SettingsSchema::name(key);
    settings.beginGroup(kGroup);
    // The placement is stored at every render, five times a second in the live view: a text
    // the store already holds is not written again, so the file is not rewritten for nothing.
    const QVariant stored = settings.value(name);
    const bool same = stored.isValid() && stored.toString() == value;
    if (!same)
        settings.setValue(name, value);
    settings.endGroup();
    if (!same)
        settings.sync();
}

void SettingsStore::clear()
{
    settings.clear();
    settings.sync();
}

std::optional<double> SettingsStore::fontSize() const
{
    const std::optional<float> size = NumberText::toSingle(read(Setting::FontSize));
    if (size && SettingsSchema::usableFontSize(*size))
        return *size;
    return std::nullopt;
}

QString SettingsStore::fontName() const
{
    const QString name = read(Setting::FontName);
    return SettingsSchema::usableFontName(name) ? name : SettingsSchema::defaultText(Setting::FontName);
}

bool SettingsStore::switchedOn(Setting key) const
{
    return NumberText::toWholeNumber(read(key)) == 1;
}
