#pragma once
#include <QStandardPaths>
#include <QString>

// Points the settings, documents and caches at a throw-away home, so that a test or benchmark
// run touches none of the user's real files. Call before the application object is made.
inline void useThrowAwayHome(const QString& home)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("HOME", home.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home + "/config").toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (home + "/cache").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home + "/data").toLocal8Bit());
    qputenv("XDG_DOCUMENTS_DIR", (home + "/Documents").toLocal8Bit());
    QStandardPaths::setTestModeEnabled(true);
}
