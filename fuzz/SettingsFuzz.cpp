// Starts the window from a settings file whose values are arbitrary, as a hand-edited or
// damaged file would hold them, renders it once, and reads the same file the way the
// commands do: start-up skips what it cannot use and never fails.
#include "app/frmORVA.h"
#include "cli/ViewOptions.h"
#include "common/SettingsSchema.h"
#include "support/WindowFixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdint>
#include <memory>

namespace {

QTemporaryDir* home = nullptr;

QString settingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/ORVA/ORVA.conf");
}

}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    home = new QTemporaryDir;
    qputenv("HOME", QFile::encodeName(home->path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home->path() + QStringLiteral("/config")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home->path() + QStringLiteral("/cache")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home->path() + QStringLiteral("/data")));
    new QApplication(*argc, *argv);
    QCoreApplication::setOrganizationName(QStringLiteral("ORVA"));
    QCoreApplication::setApplicationName(QStringLiteral("ORVA"));
    QDir().mkpath(QFileInfo(settingsFile()).absolutePath());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One value per line of the input, written raw into the file: quotes, escapes and
    // variant forms reach the settings reader as they stand.
    const QList<QByteArray> values = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\n');
    QByteArray ini = "[Settings]\n";
    // Every stored setting, in the order of the settings table, takes the next line.
    qsizetype k = 0;
    for (const SettingsSchema::Entry& entry : SettingsSchema::entries()) {
        if (k >= values.size())
            break;
        QByteArray value = values[k++];
        // The file location is made at start-up: kept inside the throw-away home.
        if (entry.key == Setting::FileLocation)
            value = QFile::encodeName(home->path()) + "/files/" + value.toHex().left(40);
        ini += QByteArray(entry.name) + '=' + value + '\n';
    }
    QFile file(settingsFile());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(ini);
    file.close();

    {
        FakePrompts prompts;
        WindowOptions options;
        options.prompts = &prompts;
        options.startTimer = false;
        frmORVA window(options);
        window.show();
        window.ShowData();
    }
    // What the event loop would do once the window is gone: the window system's events of
    // showing and closing it, and the objects left to delete, are handled, not kept.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QString error;
    ViewOptions::parse({QStringLiteral("x.CSV")}, {}, true, &error);
    return 0;
}
