#include "app/SettingsPanel.h"
#include "app/frmORVA.h"
#include "history/HistoryStore.h"
#include "link/hid/SimulatedHidLibrary.h"
#include "views/HistoryIntake.h"
#include "support/HistoryFiles.h"
#include "support/OrvaProcess.h"
#include "support/StoredSettings.h"
#include "support/WindowFixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The loggers the history at path holds, by serial number; empty when there is none.
std::vector<int32_t> loggersIn(const QString& path)
{
    HistoryStore store(path);
    if (store.open(HistoryStore::Access::Read))
        return {};
    const HistoryResult<std::vector<LoggerHours>> held = store.loggers();
    std::vector<int32_t> serials;
    if (held.ok())
        for (const LoggerHours& logger : held.value())
            serials.push_back(logger.serial);
    return serials;
}

qint64 importsIn(const QString& path)
{
    return HistoryFiles::withDatabase(path, {}, [](QSqlDatabase& db) {
               QSqlQuery query(db);
               return query.exec(QStringLiteral("SELECT count(*) FROM imports")) && query.next()
                          ? query.value(0).toString()
                          : QStringLiteral("-1");
           }).toLongLong();
}

// A history file that cannot be made: a folder stands under its name (refused also to root).
void blockHistory(const QString& path)
{
    QFile::remove(path);
    ASSERT_TRUE(QDir().mkpath(path));
}

// Downloads and opened files going into the history of the test's own data folder.
class HistoryIntakeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clearSettings();
        storeSetting(Setting::FileLocation, location.path());
        QDir(QFileInfo(history).path()).removeRecursively();
    }
    void TearDown() override
    {
        f.window.reset(); // before the library it lets go of
        QDir(QFileInfo(history).path()).removeRecursively();
    }
    QString writeDownload(const QString& name, int serial)
    {
        const QString path = location.filePath(name);
        EXPECT_TRUE(DownloadFileMaker::write(path, HistoryFiles::loggerDownload(serial, 30).memoryImageFile(),
                                             HistoryFiles::downloadTime()));
        return path;
    }
    // Opens the window with the simulated USB logger, downloads into name and waits until the
    // window has told how it went.
    QString downloadInWindow(const QString& name)
    {
        f.useHid<SimulatedHidLibrary>();
        f.open();
        EXPECT_TRUE(f.tickUntilPolled());
        f.prompts.fileName = location.filePath(name);
        f.window->downloadClicked();
        EXPECT_TRUE(f.tickUntil([&] { return !f.prompts.messages.isEmpty(); }));
        return f.prompts.fileName;
    }
    // Opens the window on its file list and selects the file `name`.
    void openInWindow(const QString& name)
    {
        f.open();
        f.window->ShowData();
        f.window->ShowData();
        const QList<QListWidgetItem*> found = f.window->LogList->findItems(name, Qt::MatchStartsWith);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        f.window->LogList->setCurrentItem(found[0]);
        f.window->ShowData();
    }

    QTemporaryDir location;
    const QString history = HistoryStore::defaultPath();
    WindowFixture f;
};

TEST_F(HistoryIntakeTest, AWindowDownloadLandsInTheHistory)
{
    const QString path = downloadInWindow(QStringLiteral("Dwl0001.CSV"));
    EXPECT_EQ(f.prompts.messages, QStringList{"Data download complete into " + path});
    EXPECT_EQ(loggersIn(history).size(), 1u);
    EXPECT_EQ(importsIn(history), 1);
}

// The file is written and the download said complete; then, apart, why the history lacks it.
TEST_F(HistoryIntakeTest, AWindowDownloadIntoAnUnusableHistoryIsStillComplete)
{
    blockHistory(history);
    const QString path = downloadInWindow(QStringLiteral("Dwl0001.CSV"));
    ASSERT_EQ(f.prompts.messages.size(), 2) << f.prompts.messages.join('|').toStdString();
    EXPECT_EQ(f.prompts.messages[0], "Data download complete into " + path);
    EXPECT_TRUE(f.prompts.messages[1].startsWith("The history of downloads could not be updated: " + history + ": "))
        << f.prompts.messages[1].toStdString();
    EXPECT_TRUE(QFileInfo(path).size() > 0);
    EXPECT_TRUE(QFileInfo(history).isDir());
}

TEST_F(HistoryIntakeTest, AFileOpenedInTheWindowGoesIntoTheHistoryOnce)
{
    writeDownload(QStringLiteral("Dwl0002.CSV"), 4711);
    writeDownload(QStringLiteral("Dwl0003.CSV"), 4712);
    openInWindow(QStringLiteral("Dwl0002"));
    ASSERT_TRUE(pumpUntil([&] { return loggersIn(history) == std::vector<int32_t>{4711}; }));
    // Shown again and again: still the one import, and the other file goes in when opened.
    f.window->ShowData();
    openInWindow(QStringLiteral("Dwl0003"));
    ASSERT_TRUE(pumpUntil([&] { return loggersIn(history).size() == 2; }));
    EXPECT_EQ(importsIn(history), 2);
    EXPECT_TRUE(f.prompts.messages.isEmpty()) << f.prompts.messages.join('|').toStdString();
}

TEST_F(HistoryIntakeTest, WithTheSettingOffNothingGoesIn)
{
    storeSetting(Setting::KeepHistory, QStringLiteral("0"));
    writeDownload(QStringLiteral("Dwl0002.CSV"), 4711);
    const QString path = downloadInWindow(QStringLiteral("Dwl0001.CSV"));
    EXPECT_EQ(f.prompts.messages, QStringList{"Data download complete into " + path});
    EXPECT_FALSE(f.window->SettingsPic->ChkHistory->isChecked());
    EXPECT_FALSE(QFile::exists(history)) << "the download went in";
    f.window.reset();
    openInWindow(QStringLiteral("Dwl0002"));
    QCoreApplication::processEvents(); // the import would run now
    EXPECT_FALSE(QFile::exists(history));
}

// A file whose path, size and modification time an import holds is not read again: here its
// bytes changed behind the same size and time, and the history keeps the first content.
TEST_F(HistoryIntakeTest, AKnownFileIsToldByItsSizeAndTime)
{
    const QString path = writeDownload(QStringLiteral("Dwl0002.CSV"), 4711);
    {
        HistoryStore store(history);
        ASSERT_EQ(store.open(HistoryStore::Access::Write), std::nullopt);
        ASSERT_FALSE(store.importFile(path).failure);
    }
    const QByteArray other = HistoryFiles::loggerDownload(4712, 30).memoryImageFile();
    ASSERT_EQ(other.size(), QFileInfo(path).size());
    ASSERT_TRUE(DownloadFileMaker::write(path, other, HistoryFiles::downloadTime()));
    HistoryIntake intake(history);
    EXPECT_EQ(intake.opened(path), std::nullopt);
    EXPECT_EQ(loggersIn(history), std::vector<int32_t>{4711});
}

// In one run a file is taken once; a fault of the history is told once for its reason.
TEST_F(HistoryIntakeTest, AnOpenedFileIsTriedOnceAndAFaultToldOnce)
{
    const QString first = writeDownload(QStringLiteral("Dwl0002.CSV"), 4711);
    const QString second = writeDownload(QStringLiteral("Dwl0003.CSV"), 4712);
    const QString third = writeDownload(QStringLiteral("Dwl0004.CSV"), 4713);
    HistoryIntake intake(history);
    ASSERT_EQ(intake.opened(first), std::nullopt);
    ASSERT_EQ(loggersIn(history), std::vector<int32_t>{4711});
    QDir(QFileInfo(history).path()).removeRecursively();
    blockHistory(history);
    EXPECT_EQ(intake.opened(first), std::nullopt) << "taken already";
    const std::optional<HistoryFailure> failed = intake.opened(second);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->path, history);
    EXPECT_EQ(intake.opened(second), std::nullopt) << "tried already";
    EXPECT_EQ(intake.opened(third), std::nullopt) << "told already";
}

// `orva download --demo` as a shell runs it: the download goes into the history the stored
// setting asks for; a history that cannot take it is a warning, and the complete file exits 0.
TEST_F(HistoryIntakeTest, OrvaDownloadKeepsTheHistoryTheSettingAsksFor)
{
    struct Case {
        const char* name;
        const char* keep;
        bool blocked;
        size_t loggers;
    };
    const Case cases[] = {{"kept", "1", false, 1}, {"setting off", "0", false, 0}, {"unusable history", "1", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir data;
        const QString database = data.filePath(QStringLiteral("ORVA/history.sqlite"));
        if (c.blocked)
            blockHistory(database);
        storeSetting(Setting::KeepHistory, QString::fromLatin1(c.keep));
        OrvaSetup setup;
        setup.extraEnvironment.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
        setup.extraEnvironment.insert(QStringLiteral("ORVA_SIM_SPEED"), QStringLiteral("0"));
        const QString out = location.filePath(QStringLiteral("demo.CSV"));
        const OrvaRun run = runOrva({QStringLiteral("download"), QStringLiteral("--demo"), out}, setup);
        EXPECT_EQ(run.code, 0) << run.err.toStdString();
        EXPECT_EQ(run.out, (out + '\n').toUtf8());
        EXPECT_TRUE(QFileInfo(out).size() > 0);
        EXPECT_EQ(loggersIn(database).size(), c.loggers);
        const QByteArray warning = "orva download: warning: The history of downloads could not be updated: " +
                                   database.toUtf8() + ": ";
        EXPECT_EQ(run.err.contains(warning), c.blocked) << run.err.toStdString();
        if (!c.blocked) {
            EXPECT_EQ(QFile::exists(database), c.loggers > 0);
        }
    }
}

}
