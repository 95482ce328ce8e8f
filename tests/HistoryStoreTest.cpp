/*
 * Runs HistoryStore on database files in temporary folders and checks what imports report, what
 * comes back and what a refusal or a kill leaves behind. The usual path is a made-up download
 * written with a chosen time, imported through a store opened for writing, read back as a
 * UsageSeries and compared with the one parsed straight from the file. A store is opened before
 * use, on the thread that uses it. Where nothing may be written, a dump or the raw bytes are
 * compared before and after. One test runs the program as a child, to kill it in mid-import.
 */
#include "history/HistoryReader.h"
#include "history/HistoryStore.h"
#include "history/ImportedFile.h"
#include "support/HistoryFiles.h"
#include "support/OrvaProcess.h"
#include "support/PumpUntil.h"
#include "support/TimeZone.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace {

using HistoryFiles::dump;
using HistoryFiles::loggerDownload;

// A file that cannot be opened gives a text of its own rather than no bytes, so it cannot pass for
// an empty file.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

class HistoryStoreTest : public ::testing::Test {
protected:
    QTemporaryDir dir;

    QString database() const { return dir.filePath(QStringLiteral("history.sqlite")); }

    // The time given becomes the file's modification time, from which an import dates the hours;
    // two files with the same bytes and different times therefore stand for different hours.
    // EXPECT is used as ASSERT needs a function returning void.
    QString write(const QString& name, const DownloadFileMaker& m, const QDateTime& at = HistoryFiles::downloadTime())
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(DownloadFileMaker::write(path, m.memoryImageFile(), at));
        return path;
    }

    // Parses the file without the history, which makes it the yardstick for what the store
    // returns. A file that cannot be read fails the test here and goes on as an empty series.
    static UsageSeries seriesOf(const QString& path)
    {
        const ImportedFile file = ImportedFile::read(path);
        EXPECT_TRUE(file.series) << file.failure.toStdString() << file.skipped.toStdString();
        return file.series.value_or(UsageSeries());
    }

    // The history's hours over the file's own.
    static UsageSeries storedOver(const HistoryStore& store, const UsageSeries& file)
    {
        // The end is the start of the hour after the last one, since a period excludes its end.
        // The file must carry a logger serial, which is dereferenced unchecked.
        const HistoryResult<UsageSeries> stored =
            store.series(*file.loggerSerial(), file.startSeconds(), file.hourStart(file.hours()));
        EXPECT_TRUE(stored.ok()) << stored.failure().text().toStdString();
        return stored.ok() ? stored.value() : UsageSeries();
    }

    // Puts a report into one line so that a mismatch shows at once what happened. A failure comes
    // before a skip and a skip before the counts, as the counts mean something only when the file
    // was taken in.
    static std::string counts(const ImportReport& r)
    {
        if (r.failure)
            return r.failure->text().toStdString();
        if (!r.skipped.isEmpty())
            return "skipped: " + r.skipped.toStdString();
        return std::to_string(r.newHours) + " new, " + std::to_string(r.knownHours) + " known, " +
               std::to_string(r.conflictingHours) + " conflicting";
    }
};

TEST_F(HistoryStoreTest, AFileImportedIntoAnEmptyHistoryComesBackAsItsSeries)
{
    const std::vector<std::pair<QString, DownloadFileMaker>> files = {
        {QStringLiteral("small.CSV"), loggerDownload(4711, 30, 4)},
        {QStringLiteral("full.CSV"), DownloadFileMaker::full30Ports()},
    };
    for (const auto& [name, maker] : files) {
        SCOPED_TRACE(name.toStdString());
        HistoryStore store(dir.filePath(name + QStringLiteral(".sqlite")));
        // open() returns its failure, so nullopt is success; elsewhere a value that tests true is
        // a refusal.
        ASSERT_EQ(store.open(HistoryStore::Access::Write), std::nullopt);
        const QString path = write(name, maker);
        const UsageSeries file = seriesOf(path);
        ASSERT_GT(file.hours(), 0);
        EXPECT_EQ(counts(store.importFile(path)), std::to_string(file.hours()) + " new, 0 known, 0 conflicting");
        EXPECT_TRUE(storedOver(store, file) == file);
    }
}

// Two downloads of one logger, the later holding the earlier's 30 hours and 10 more.
TEST_F(HistoryStoreTest, OverlappingDownloadsGiveTheUnionAndTheLaterDownloadHolds)
{
    struct Case {
        const char* what;
        bool earlierFirst;
        bool earlierDiffers; // the earlier download read port 1 differently at slot 10
        const char* earlier;
        const char* later;
    };
    // The counts of a report add up to the hours of its file: 11 + 29 = 40 for the later one, 28 +
    // 2 = 30 for the earlier one. An hour whose usage was still open counts as new once the usage
    // arrives, hence 10 + 1 = 11. The reverse, a known hour met again without its usage, is no
    // conflict.
    const std::vector<Case> cases = {
        // The earlier one's last hour gains its usage from the later one's next reading.
        {"earlier first", true, false, "30 new, 0 known, 0 conflicting", "11 new, 29 known, 0 conflicting"},
        {"later first", false, false, "0 new, 30 known, 0 conflicting", "40 new, 0 known, 0 conflicting"},
        // Slot 10's reading gives the usage of slots 9 and 10.
        {"earlier first, differing", true, true, "30 new, 0 known, 0 conflicting", "11 new, 27 known, 2 conflicting"},
        {"later first, differing", false, true, "0 new, 28 known, 2 conflicting", "40 new, 0 known, 0 conflicting"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder for each case, so that it starts from an empty history.
        QTemporaryDir folder;
        HistoryStore store(folder.filePath(QStringLiteral("history.sqlite")));
        ASSERT_EQ(store.open(HistoryStore::Access::Write), std::nullopt);
        DownloadFileMaker earlierFile = loggerDownload(4711, 30);
        // Port 1 reads 1000 + 10 * slot in these downloads, so 1100 at slot 10. With 1150 the
        // usage up to that reading comes out 50 counts higher and the usage after it 50 lower,
        // which makes two hours differ.
        if (c.earlierDiffers)
            earlierFile.setRecord(18, 1, 10, 1150); // record 18: port 1, slot 10
        const QString earlier = write(QStringLiteral("earlier.CSV"), earlierFile);
        // The hours of a download end at its download time. Ten hours more of logging and a time
        // ten hours later keep the start where it was, so the same slot falls on the same hour in
        // both files.
        const QString later = write(QStringLiteral("later.CSV"), loggerDownload(4711, 40),
                                    HistoryFiles::downloadTime().addSecs(10 * 3600));
        std::string earlierReport;
        std::string laterReport;
        if (c.earlierFirst)
            earlierReport = counts(store.importFile(earlier));
        // Stands between the two conditional imports of the earlier file, so that a case imports
        // both files once, in its own order.
        laterReport = counts(store.importFile(later));
        if (!c.earlierFirst)
            earlierReport = counts(store.importFile(earlier));
        EXPECT_EQ(earlierReport, c.earlier);
        EXPECT_EQ(laterReport, c.later);
        const UsageSeries laterSeries = seriesOf(later);
        // Holds in the cases where the earlier file comes last as well: what decides a conflict is
        // the time of the download, not the order of the imports.
        EXPECT_TRUE(storedOver(store, laterSeries) == laterSeries);
    }
}

TEST_F(HistoryStoreTest, TheSameFileAgainAddsNothingEvenCopiedWithAnotherTime)
{
    HistoryStore store(database());
    ASSERT_EQ(store.open(HistoryStore::Access::Write), std::nullopt);
    const QString path = write(QStringLiteral("Dwl0001.CSV"), loggerDownload(4711, 30));
    ASSERT_EQ(counts(store.importFile(path)), "30 new, 0 known, 0 conflicting");
    // Taken after the first import, so that the comparison at the end also shows that a skipped
    // file leaves no row of its own.
    const QString before = dump(database());
    // A copy's new modification time would move every hour: it is known by its bytes.
    const QString copy = write(QStringLiteral("copy.CSV"), loggerDownload(4711, 30), QDateTime::currentDateTime());
    // Only the beginning of the reason is compared, as a date follows it that depends on the day
    // of the run.
    for (const QString& again : {path, copy}) {
        const ImportReport report = store.importFile(again);
        EXPECT_TRUE(report.skipped.startsWith(QStringLiteral("already imported on "))) << counts(report);
    }
    EXPECT_EQ(dump(database()).toStdString(), before.toStdString());
}

TEST_F(HistoryStoreTest, ADaylightSavingDayHoldsEachOfItsHoursOnce)
{
    // Set before the first local time is worked out, as the file times and the midnights below
    // depend on it.
    const TimeZone berlin("Europe/Berlin");
    struct Case {
        const char* what;
        QDate day;
        int hours;
    };
    for (const Case& c : {Case{"the clocks go back", QDate(2023, 10, 29), 25},
                          Case{"the clocks go forward", QDate(2023, 3, 26), 23}}) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        HistoryStore store(folder.filePath(QStringLiteral("history.sqlite")));
        ASSERT_EQ(store.open(HistoryStore::Access::Write), std::nullopt);
        // Downloaded at 00:20 of the next day, after two days of logging.
        const QString path = write(QStringLiteral("dst.CSV"), loggerDownload(4711, 48),
                                   QDateTime(c.day.addDays(1), QTime(0, 20)));
        ASSERT_EQ(counts(store.importFile(path)), "48 new, 0 known, 0 conflicting");
        // Both ends are local midnights turned into epoch seconds, so the period is as long as the
        // day was: 25 * 3600 = 90000 seconds in October, 23 * 3600 = 82800 in March.
        const qint64 from = QDateTime(c.day, QTime(0, 0)).toSecsSinceEpoch();
        const qint64 to = QDateTime(c.day.addDays(1), QTime(0, 0)).toSecsSinceEpoch();
        const HistoryResult<UsageSeries> day = store.series(4711, from, to);
        ASSERT_TRUE(day.ok()) << day.failure().text().toStdString();
        // Stops the test on a wrong count, as the loop reads that many hours. With 25 hours it
        // runs from slot 23, which reads 1230, to slot 47, which reads 1470; slot 48 is already
        // the next day's midnight hour.
        ASSERT_EQ(day.value().hours(), c.hours);
        // Midnight's hour is slot 48 - hours: every slot from there to the last but one, once.
        for (int h = 0; h < c.hours; ++h)
            EXPECT_EQ(day.value().at(0, h).meter, 1000 + 10 * (48 - c.hours + h)) << h;
    }
}

TEST_F(HistoryStoreTest, AFileThatIsNoHistoryIsLeftAsItIs)
{
    const QString foreign = dir.filePath(QStringLiteral("notes.sqlite"));
    ASSERT_EQ(HistoryFiles::execute(foreign, {QStringLiteral("CREATE TABLE notes (text TEXT)")}), QString());
    QFile text(dir.filePath(QStringLiteral("text.sqlite")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // 13 bytes 400 times over make 5200, far more than the 100-byte header that SQLite reads
    // first, so the file is turned down for its content and not for being short.
    text.write(QByteArray("Device,4711\r\n").repeated(400));
    text.close();
    struct Case {
        QString path;
        const char* refusal; // of writing
        bool checkFails;
    };
    // The two cases part at the check: the other program's database is sound SQLite and passes it
    // with no findings, while the text file fails. Writing and reading are refused for both.
    for (const Case& c : {Case{text.fileName(), "file is not a database", true},
                          Case{foreign, "a database of another program", false}}) {
        SCOPED_TRACE(c.path.toStdString());
        const QByteArray before = bytesOf(c.path);
        HistoryStore store(c.path);
        const std::optional<HistoryFailure> refused = store.open(HistoryStore::Access::Write);
        ASSERT_TRUE(refused);
        EXPECT_TRUE(refused->text().contains(QLatin1String(c.refusal))) << refused->text().toStdString();
        EXPECT_TRUE(refused->text().startsWith(c.path));
        EXPECT_TRUE(store.open(HistoryStore::Access::Read));
        const std::optional<HistoryFailure> checking = store.open(HistoryStore::Access::Check);
        // check() is reached only when opening for it succeeded. An opening that fails, a check
        // that fails and a check with findings all count as not passed.
        const bool checked = !checking && store.check().ok() && store.check().value().isEmpty();
        EXPECT_EQ(checked, !c.checkFails);
        // Closed before the bytes are read again, so that whatever closing might write would be
        // seen.
        store.close();
        EXPECT_EQ(bytesOf(c.path), before);
    }
}

TEST_F(HistoryStoreTest, AHistoryOfANewerVersionIsRefusedUntouched)
{
    {
        // This store lives in a block of its own, so it is gone before another connection changes
        // the version number underneath it.
        HistoryStore store(database());
        ASSERT_EQ(store.open(HistoryStore::Access::Write), std::nullopt);
        ASSERT_EQ(counts(store.importFile(write(QStringLiteral("a.CSV"), loggerDownload(4711, 30)))),
                  "30 new, 0 known, 0 conflicting");
    }
    ASSERT_EQ(HistoryFiles::execute(database(), {QStringLiteral("PRAGMA user_version = 99")}), QString());
    const QByteArray before = bytesOf(database());
    HistoryStore store(database());
    for (const HistoryStore::Access access : {HistoryStore::Access::Write, HistoryStore::Access::Read}) {
        const std::optional<HistoryFailure> refused = store.open(access);
        ASSERT_TRUE(refused);
        EXPECT_TRUE(refused->reason.contains(QLatin1String("newer version of ORVA (schema version 99"))) << refused->text().toStdString();
    }
    // After a refused opening the store must turn an import down by itself and not open or rebuild
    // the file on the way.
    const ImportReport report = store.importFile(write(QStringLiteral("b.CSV"), loggerDownload(4711, 40)));
    EXPECT_TRUE(report.failure);
    EXPECT_EQ(bytesOf(database()), before);
}

// The child's import stalls in a trigger after its first rows; killed there, its transaction
// leaves nothing. Without the trigger it lands whole.
TEST_F(HistoryStoreTest, AKillDuringAnImportLeavesAllOrNothing)
{
    // The child gets this folder as XDG_DATA_HOME and finds its default history below it, at the
    // path on the next line. The test opens that same path, so both work on one file. Nothing
    // makes the folders beforehand; opening for writing has to.
    const QString data = dir.filePath(QStringLiteral("data"));
    const QString path = data + QStringLiteral("/ORVA/history.sqlite");
    {
        HistoryStore store(path);
        ASSERT_EQ(store.open(HistoryStore::Access::Write), std::nullopt);
        ASSERT_EQ(counts(store.importFile(write(QStringLiteral("a.CSV"), loggerDownload(4711, 30)))),
                  "30 new, 0 known, 0 conflicting");
    }
    // The trigger counts the cross join of three tables of 2000 rows, 8,000,000,000 combinations,
    // for an inserted row of port 2. That keeps the import busy far longer than the test waits,
    // while rows are already written and uncommitted.
    ASSERT_EQ(HistoryFiles::execute(path, {QStringLiteral("CREATE TABLE slow (x)"),
                                           QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n "
                                                          "WHERE x < 2000) INSERT INTO slow SELECT x FROM n"),
                                           QStringLiteral("CREATE TRIGGER stall AFTER INSERT ON hours WHEN NEW.port = 2 "
                                                          "BEGIN SELECT count(*) FROM slow a, slow b, slow c; END")}),
              QString());
    const QString before = dump(path);
    // Another logger than the one stored, so anything left of the import would show as a new
    // logger or new hours in the dump.
    const QString b = write(QStringLiteral("b.CSV"), loggerDownload(4712, 40));
    OrvaSetup setup;
    setup.extraEnvironment.insert(QStringLiteral("XDG_DATA_HOME"), data);
    const std::unique_ptr<QProcess> child = startOrva({QStringLiteral("history"), QStringLiteral("import"), b}, setup);
    // The child holds the write lock from BEGIN IMMEDIATE to its end; held that long, it
    // stalls in the trigger, with rows written.
    QElapsedTimer held;
    // Tries to take the write lock and gives it back at once. Getting it resets the clock, so
    // brief locks do not add up: one seen at 0 ms and gone at 200 ms counts for nothing, and one
    // seen from 300 ms on is a stall at 800 ms. Only an answer that says locked counts as held.
    const auto stalled = [&] {
        const QString answer = HistoryFiles::execute(path, {QStringLiteral("BEGIN IMMEDIATE"), QStringLiteral("ROLLBACK")});
        if (!answer.contains(QLatin1String("locked")))
            held.invalidate();
        else if (!held.isValid())
            held.start();
        return held.isValid() && held.elapsed() >= 500;
    };
    // The child's error output is printed on a timeout, as a child that ended early never holds
    // the lock.
    ASSERT_TRUE(pumpUntil(stalled, QDeadlineTimer(30000))) << child->readAllStandardError().toStdString();
    // On Unix this is SIGKILL, which the child cannot catch, so it gets no chance to roll back.
    // SQLite has to drop the unfinished transaction when the file is next used.
    child->kill();
    // The child must be gone before the dump, since its locks last as long as it does.
    ASSERT_TRUE(child->waitForFinished(30000));
    EXPECT_EQ(dump(path).toStdString(), before.toStdString());

    // Only the trigger goes; the rest of the history stays as the kill left it. If the killed
    // import had recorded its file as imported, the second run would skip it and the comparison at
    // the end would fail.
    ASSERT_EQ(HistoryFiles::execute(path, {QStringLiteral("DROP TRIGGER stall")}), QString());
    const OrvaRun again = runOrva({QStringLiteral("history"), QStringLiteral("import"), b}, setup);
    EXPECT_EQ(again.code, 0) << again.err.toStdString();
    HistoryStore store(path);
    ASSERT_EQ(store.open(HistoryStore::Access::Read), std::nullopt);
    const UsageSeries file = seriesOf(b);
    EXPECT_TRUE(storedOver(store, file) == file);
}

// A folder the process may not write: one made read-only, or for root, whom permissions do
// not stop, /sys.
TEST_F(HistoryStoreTest, AFolderThatCannotBeWrittenSaysSo)
{
    const QString folder = dir.filePath(QStringLiteral("read-only"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    // The path is chosen by the effective user, as that is the one whose rights count when a file
    // is made.
    const QString unwritable = geteuid() == 0 ? QStringLiteral("/sys") : folder;
    const QString path = unwritable + QStringLiteral("/history.sqlite");
    HistoryStore store(path);
    const std::optional<HistoryFailure> failed = store.open(HistoryStore::Access::Write);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->text(), path + QStringLiteral(": cannot make the history file: Permission denied"));
    EXPECT_FALSE(QFile::exists(path));
    // Gives the folder its write permission back before the temporary folder is removed.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(HistoryStoreTest, TwoImportersAtOnceBothLand)
{
    const QString earlier = write(QStringLiteral("earlier.CSV"), loggerDownload(4711, 30));
    const QString later = write(QStringLiteral("later.CSV"), loggerDownload(4711, 40),
                                HistoryFiles::downloadTime().addSecs(10 * 3600));
    {
        // Makes the history beforehand, so that the two threads compete over their imports and not
        // over creating the file.
        HistoryStore made(database());
        ASSERT_EQ(made.open(HistoryStore::Access::Write), std::nullopt);
    }
    // Each thread writes its own element and the test reads them after both joins, so no lock is
    // needed.
    ImportReport reports[2];
    // The store is opened inside the thread because it may be used only there. A failed opening
    // goes into the report, as an assertion here would end just this function.
    const auto import = [&](int i, const QString& file) {
        HistoryStore store(database());
        if (auto failed = store.open(HistoryStore::Access::Write))
            reports[i].failure = failed;
        else
            reports[i] = store.importFile(file);
    };
    std::thread first(import, 0, earlier);
    std::thread second(import, 1, later);
    first.join();
    second.join();
    EXPECT_FALSE(reports[0].failure) << counts(reports[0]);
    EXPECT_FALSE(reports[1].failure) << counts(reports[1]);
    // Either order is right, and the sum tells which one took place. Earlier first gives 30 + 11 =
    // 41, with the open last hour counted again; later first gives 0 + 40 = 40.
    EXPECT_EQ(reports[0].newHours + reports[1].newHours, 40 + (reports[0].newHours == 30 ? 1 : 0));
    HistoryStore store(database());
    ASSERT_EQ(store.open(HistoryStore::Access::Read), std::nullopt);
    const UsageSeries laterSeries = seriesOf(later);
    EXPECT_TRUE(storedOver(store, laterSeries) == laterSeries);
    // A store is the opening thread's.
    HistoryResult<std::vector<LoggerHours>> elsewhere = std::vector<LoggerHours>{};
    // The result starts out as a success, so the failure checked below must come from this call.
    // Joining at once keeps the test from reading it while the thread writes.
    std::thread([&] { elsewhere = store.loggers(); }).join();
    ASSERT_FALSE(elsewhere.ok());
    EXPECT_TRUE(elsewhere.failure().reason.contains(QLatin1String("another thread")));
}

TEST_F(HistoryStoreTest, ThePortsOfAPeriodAreNamedAsItsNewestDownloadNamedThem)
{
    HistoryStore store(database());
    ASSERT_EQ(store.open(HistoryStore::Access::Write), std::nullopt);
    DownloadFileMaker earlier = loggerDownload(4711, 30);
    earlier.setPortName(1, QStringLiteral("Pump"));
    DownloadFileMaker later = loggerDownload(4711, 40, 15); // begins at slot 15
    later.setPortName(1, QStringLiteral("Boiler"));
    later.setDeviceName(QStringLiteral("Rig 8"));
    // The newer download goes in first, so names taken simply from the last import would come out
    // wrong. Slots 15 to 40 are 26 hours; the earlier file then adds slots 1 to 14 and meets 16
    // known ones.
    ASSERT_EQ(counts(store.importFile(write(QStringLiteral("later.CSV"), later,
                                            HistoryFiles::downloadTime().addSecs(10 * 3600)))),
              "26 new, 0 known, 0 conflicting");
    const UsageSeries earlierSeries = seriesOf(write(QStringLiteral("earlier.CSV"), earlier));
    ASSERT_EQ(counts(store.importFile(dir.filePath(QStringLiteral("earlier.CSV")))), "14 new, 16 known, 0 conflicting");
    struct Case {
        int fromHour;
        int hours;
        const char* device;
        const char* port1;
    };
    // Hours 0 to 9 are held by the earlier download alone. Hours 10 to 19 reach into the later
    // one, which begins at hour 14, and one such overlap names the whole period. Device names keep
    // their padding to ten characters, port names do not.
    for (const Case& c : {Case{0, 10, "Rig 7     ", "Pump"}, Case{10, 10, "Rig 8     ", "Boiler"}}) {
        SCOPED_TRACE(c.fromHour);
        const HistoryResult<UsageSeries> period =
            store.series(4711, earlierSeries.hourStart(c.fromHour), earlierSeries.hourStart(c.fromHour + c.hours));
        ASSERT_TRUE(period.ok());
        EXPECT_EQ(period.value().deviceName(), QLatin1String(c.device));
        EXPECT_EQ(period.value().ports()[0].name, QLatin1String(c.port1));
    }
    // Only ports 1 and 2 of the 30 the downloads gave hold hours.
    for (const auto& [count, hours] : {std::pair{LoggerHours::Count::Hours, 40}, std::pair{LoggerHours::Count::SpansOnly, 0}}) {
        SCOPED_TRACE(hours);
        // SpansOnly still gives the names and the first and last hour but leaves the count of
        // hours at 0.
        const HistoryResult<std::vector<LoggerHours>> loggers = store.loggers(count);
        ASSERT_TRUE(loggers.ok());
        ASSERT_EQ(loggers.value().size(), 1u);
        const LoggerHours& logger = loggers.value()[0];
        EXPECT_EQ(logger.serial, 4711);
        EXPECT_EQ(logger.deviceName, QStringLiteral("Rig 8     "));
        ASSERT_EQ(logger.ports.size(), 2u);
        EXPECT_EQ(logger.ports[0].name, QStringLiteral("Boiler"));
        EXPECT_EQ(logger.ports[0].firstHour, earlierSeries.hourStart(0));
        // The last hour is given by its start, so 40 hours end with number 39 and not with the end
        // of the period.
        EXPECT_EQ(logger.ports[0].lastHour, earlierSeries.hourStart(39));
        EXPECT_EQ(logger.ports[0].hours, hours);
    }
}

// The hours of a series are stepped through SQLite's own handle where Qt SQL would hand
// them over row by row: both ways must read every kind of row alike.
TEST_F(HistoryStoreTest, ASeriesReadThroughSQLiteIsTheOneQtSqlReads)
{
    const QString path = write(QStringLiteral("small.CSV"), loggerDownload(4711, 30, 4));
    // Starts as the file's own series and then receives by hand the same changes as the rows in
    // the database.
    UsageSeries expected = seriesOf(path);
    {
        HistoryStore store(database());
        ASSERT_EQ(store.open(HistoryStore::Access::Write), std::nullopt);
        ASSERT_EQ(store.importFile(path).failure, std::nullopt);
    }
    // The start of hour h as text for the SQL below, moved by offset seconds.
    const auto hour = [&](int h, int offset = 0) { return QString::number(expected.hourStart(h) + offset); };
    const QString before = hour(0, -UsageSeries::kSecondsPerHour);
    const QString end = hour(expected.hours());
    // One row for each kind that reading might treat differently: no meter, no usage, no row at
    // all, the largest 32-bit number with a tiny usage, and a negative meter. The inserted rows
    // lie half an hour off the grid, one hour before the start or exactly on the excluded end, so
    // none of them may appear.
    ASSERT_EQ(HistoryFiles::execute(database(), {
                  QStringLiteral("UPDATE hours SET meter = NULL WHERE port = 1 AND hour = ") + hour(10),
                  QStringLiteral("UPDATE hours SET ah = NULL WHERE port = 2 AND hour = ") + hour(11),
                  QStringLiteral("DELETE FROM hours WHERE port = 1 AND hour = ") + hour(12),
                  QStringLiteral("UPDATE hours SET meter = 2147483647, ah = 1e-7 WHERE port = 2 AND hour = ") + hour(13),
                  QStringLiteral("UPDATE hours SET meter = -7, ah = 123456.789 WHERE port = 1 AND hour = ") + hour(14),
                  // Another time grid's hour, and hours just outside the period.
                  QStringLiteral("INSERT INTO hours VALUES (1, 1, %1, 1, 1, 1)").arg(hour(15, 1800)),
                  QStringLiteral("INSERT INTO hours VALUES (1, 2, %1, 2, 2, 1), (1, 2, %2, 3, 3, 1)").arg(before, end),
              }),
              QString());
    // Ports count from 0 here and from 1 in the SQL: at(0, 10) is the row of port 1 at hour 10. A
    // deleted row reads as an hour with neither meter nor usage.
    expected.at(0, 10).meter.reset();
    expected.at(1, 11).ah.reset();
    expected.at(0, 12) = {};
    // The series holds usage as float, so the expected values are narrowed the same way;
    // 123456.789 becomes 123456.7890625.
    expected.at(1, 13) = {2147483647, float(1e-7)};
    expected.at(0, 14) = {-7, float(123456.789)};

    HistoryConnection connection(database());
    ASSERT_EQ(connection.open(HistoryConnection::Access::Read), std::nullopt);
    // Comparing the two paths proves something only where SQLite's own handle can be reached, so
    // the test stops here if it cannot.
    ASSERT_TRUE(SeriesHours::native(connection));
    for (const SeriesHours::Path path : {SeriesHours::Path::Fastest, SeriesHours::Path::QtSql}) {
        SCOPED_TRACE(int(path));
        const HistoryResult<UsageSeries> read = HistoryReader(connection).series(
            4711, expected.startSeconds(), expected.hourStart(expected.hours()), path);
        ASSERT_TRUE(read.ok()) << read.failure().text().toStdString();
        EXPECT_EQ(read.value(), expected);
    }
}

}
