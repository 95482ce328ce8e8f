#pragma once
#include <QSettings>
#include <QString>

// The user's settings: organisation and application "ORVA", group "Settings". Values are
// texts; every write reaches the store at once.
class SettingsStore {
public:
    SettingsStore();

    QString read(const QString& key, const QString& defaultValue) const;
    void write(const QString& key, const QString& value);

    // The documents folder followed by "orva".
    static QString defaultFileLocation();

private:
    mutable QSettings settings;
};
