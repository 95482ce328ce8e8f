#include "common/QuitOnSignal.h"
#include "link/SerialLock.h"
#include "support/PseudoTerminal.h"
#include "support/PumpUntil.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

// The orva binary stopped by SIGTERM or SIGINT (a logout, a service stop, Ctrl+C) ends as a
// closed window does: its serial ports are closed and their lock files gone, so the next
// program, of any user, can open them; the settings are on disk; and the exit code says
// which signal ended it.

namespace {

const QString kOrva = QStringLiteral(ORVA_BINARY_DIR "/src/orva");

struct Case {
    const char* what;
    bool window; // else `orva download --serial` on the port
    int signal;
};

}

TEST(SignalShutdown, ClosesThePortsAndLeavesNoLockFiles)
{
    const Case cases[] = {
        {"the window, SIGTERM", true, SIGTERM},
        {"the window, SIGINT", true, SIGINT},
        {"orva download, SIGTERM", false, SIGTERM},
    };
    for (const Case& c : cases) {
        PseudoTerminal pty; // no logger answers on it
        ASSERT_TRUE(pty.isOpen());
        const QString lock = SerialLock::pathFor(pty.slavePath());
        ASSERT_FALSE(lock.isEmpty());
        ASSERT_FALSE(QFile::exists(lock)) << lock.toStdString();
        QTemporaryDir home;
        const QString out = home.filePath("out.CSV");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));
        env.insert("XDG_DATA_HOME", home.filePath("data"));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("ORVA_SERIAL_PORTS", pty.slavePath());
        env.insert("ORVA_NO_ANSWER_MS", "600000"); // the download waits until the signal
        QProcess orva;
        orva.setProcessEnvironment(env);
        orva.start(kOrva, c.window ? QStringList{} : QStringList{"download", "--serial", pty.slavePath(), out});
        ASSERT_TRUE(orva.waitForStarted()) << c.what;
        // The port is open once its lock is there.
        ASSERT_TRUE(pumpUntil([&] { return QFile::exists(lock); }, QDeadlineTimer(20000))) << c.what;
        ::kill(pid_t(orva.processId()), c.signal);
        ASSERT_TRUE(orva.waitForFinished(20000)) << c.what;
        EXPECT_EQ(orva.exitStatus(), QProcess::NormalExit) << c.what << ": ended by the signal itself";
        EXPECT_EQ(orva.exitCode(), QuitOnSignal::exitCodeFor(c.signal)) << c.what << ": " << orva.readAllStandardError().constData();
        EXPECT_FALSE(QFile::exists(lock)) << c.what << ": " << lock.toStdString() << " left behind";
        if (c.window) {
            const QSettings stored(home.filePath("config/ORVA/ORVA.conf"), QSettings::IniFormat);
            EXPECT_TRUE(stored.contains("Settings/WindowWidth")) << c.what << ": the placement is stored";
        } else {
            EXPECT_FALSE(QFile::exists(out)) << c.what << ": nothing downloaded, nothing written";
        }
        QFile::remove(lock); // a failed run leaves no lock for the next
    }
}
