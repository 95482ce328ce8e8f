// Starts the window from a settings file whose values are arbitrary, as a hand-edited or
// damaged file would hold them, renders it once, and reads the same file the way the
// commands do: start-up skips what it cannot use and never fails.
#include "app/frmORVA.h"
#include "cli/ViewOptions.h"
#include "support/WindowFixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdint>
#include <memory>

namespace {

// Every key start-up reads, in the order the input's values are given to them.
const char* const kKeys[] = {"Units",       "CurrDefault", "VoltDefault", "PFDefault",  "FontName",
                             "FontSize",    "ScanUSB",     "ScanRS232",   "WindowTop",  "WindowLeft",
                             "WindowHeight", "WindowWidth", "FileLocation"};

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
    for (size_t k = 0; k < std::size(kKeys) && qsizetype(k) < values.size(); ++k) {
        QByteArray value = values[qsizetype(k)];
        // The file location is made at start-up: kept inside the throw-away home.
        if (qstrcmp(kKeys[k], "FileLocation") == 0)
            value = QFile::encodeName(home->path()) + "/files/" + value.toHex().left(40);
        ini += QByteArray(kKeys[k]) + '=' + value + '\n';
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
    QString error;
    ViewOptions::parse({QStringLiteral("x.CSV")}, {}, true, &error);
    return 0;
}
