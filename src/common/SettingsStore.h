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

    // A stored font size the font dialog could have given (1 to 512 points). Anything else
    // was not written by this program, and a giant size would leave no usable window.
    static bool usableFontSize(double points) { return points >= 1 && points <= 512; }

private:
    mutable QSettings settings;
};
