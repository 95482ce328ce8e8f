/*
 * Imports download files into the history, lists what it holds, or checks it. history() picks the
 * job by the first argument, and each job opens its own store with the access it needs. Results go
 * to standard output through say(), faults to stderr through fail(). Wrong arguments give 2; a
 * failed job, or a result line that can't be written, gives 1.
 */
#include "Commands.h"
#include "CommandOutput.h"

#include "common/Blanks.h"
#include "common/PeriodDate.h"
#include "common/FileName.h"
#include "common/NativeFile.h"
#include "history/HistoryStore.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace Commands {

namespace {

const char* const kUsage = "usage: orva history import PATH...   (download files, or folders of them)\n"
                           "       orva history list\n"
                           "       orva history check\n";

int badArguments(const QString& why)
{
    QTextStream(stderr) << "orva history: " << why << "\n" << kUsage;
    return 2;
}

// One line to standard output; false (said on stderr) when it cannot be written.
bool say(const QString& line)
{
    const QString reason = CommandOutput::toStdout((line + QLatin1Char('\n')).toUtf8());
    if (!reason.isEmpty())
        QTextStream(stderr) << "orva history: cannot write to standard output: " << reason << "\n";
    return reason.isEmpty();
}

void fail(const char* command, const QString& line)
{
    QTextStream(stderr) << "orva history " << command << ": " << line << "\n";
}

// The download files a path names: itself, or the ones in the folder (by name). Anything
// else is taken for a file, whose reading then says what it is.
QStringList downloadFiles(const QString& path)
{
    if (NativeFile::isRegularFile(path) || !QFileInfo(path).isDir())
        return {path};
    // These are bare names, so the folder is put back in front of them below. Sorting gives the
    // import a fixed order, and the list may be empty, which importFiles() then reports.
    QStringList names = NativeFile::filesEndingWith(path, QStringLiteral(".csv"));
    names.sort();
    QStringList files;
    for (const QString& name : names)
        files << QDir(path).filePath(name);
    return files;
}

// One file's line; false when it failed.
bool importOne(HistoryStore& store, const QString& file, bool& written)
{
    const ImportReport report = store.importFile(file);
    const QString name = FileName::shown(file);
    if (report.failure) {
        const HistoryFailure& f = *report.failure;
        // The line already opens with the file's name, so a failure on that same path adds only
        // its reason. A failure on another path is told with its full text().
        fail("import", name + QStringLiteral(": not imported: ") + (f.path == file ? f.reason : f.text()));
        return false;
    }
    // A skipped file counts as done: only a failure makes this function return false. In both
    // branches say() stands left of &&, so the line is still tried after an earlier one could not
    // be written.
    if (!report.skipped.isEmpty())
        written = say(name + QStringLiteral(": skipped: ") + report.skipped) && written;
    else
        written = say(QStringLiteral("%1: %2 new hours, %3 known, %4 conflicting")
                          .arg(name)
                          .arg(report.newHours)
                          .arg(report.knownHours)
                          .arg(report.conflictingHours)) &&
                  written;
    return true;
}

int importFiles(const QStringList& paths)
{
    if (paths.isEmpty())
        return badArguments(QStringLiteral("import needs at least one file or folder"));
    // The whole list is looked through before the store is opened, so "a.csv --x" imports nothing.
    for (const QString& path : paths)
        if (path.startsWith(QLatin1String("--")))
            return badArguments(QStringLiteral("unknown option '%1'").arg(path));
    HistoryStore store;
    if (auto failed = store.open(HistoryStore::Access::Write)) {
        fail("import", QStringLiteral("cannot open the history ") + failed->text());
        return 1;
    }
    // Two separate results: allDone falls when a file fails, written when a line can't be printed.
    // Neither stops the loop, and either one makes the exit code 1.
    bool allDone = true;
    bool written = true;
    for (const QString& path : paths) {
        const QStringList files = downloadFiles(path);
        // A folder without download files is told as a result, not as a fault, and leaves allDone
        // alone.
        if (files.isEmpty())
            written = say(FileName::shown(path) + QStringLiteral(": no download files in this folder")) && written;
        // importOne() stands left of && so that it runs even after a failure: if the second of
        // three files fails, the third is still imported and the exit code is 1.
        for (const QString& file : files)
            allDone = importOne(store, file, written) && allDone;
    }
    return allDone && written ? 0 : 1;
}

int list()
{
    HistoryStore store;
    auto failed = store.open(HistoryStore::Access::Read);
    // Must come before the general test below, which would turn a history that does not exist yet
    // into an error. Here it is a plain answer with exit code 0.
    if (failed && failed->noHistory)
        return say(QStringLiteral("The history holds no downloads yet (%1).").arg(store.path())) ? 0 : 1;
    if (failed) {
        fail("list", failed->text());
        return 1;
    }
    const HistoryResult<std::vector<LoggerHours>> loggers = store.loggers(LoggerHours::Count::Hours);
    if (!loggers.ok()) {
        fail("list", loggers.failure().text());
        return 1;
    }
    for (const LoggerHours& logger : loggers.value())
        for (const LoggerHours::Port& port : logger.ports) {
            // A name that is not blank brings its own leading space into %4, so port 3 reads "port
            // 3 Pump:" with a name and "port 3:" without one.
            const QString name = Blanks::trimmed(port.name);
            const QString line = QStringLiteral("%1 (logger %2), port %3%4: %5 to %6, %7 hours")
                                     .arg(Blanks::trimmed(logger.deviceName))
                                     .arg(logger.serial)
                                     .arg(port.number)
                                     .arg(name.isEmpty() ? QString() : QLatin1Char(' ') + name,
                                          PeriodDate::hourText(port.firstHour), PeriodDate::hourText(port.lastHour))
                                     .arg(port.hours);
            // Unlike the import, the listing stops at the first failed write, as it has no other
            // work to finish.
            if (!say(line))
                return 1;
        }
    return 0;
}

int check()
{
    HistoryStore store;
    auto failed = store.open(HistoryStore::Access::Check);
    // No history is not damage, so this too ends with 0.
    if (failed && failed->noHistory)
        return say(store.path() + QStringLiteral(": there is no history yet")) ? 0 : 1;
    if (failed) {
        fail("check", failed->text());
        return 1;
    }
    const HistoryResult<QStringList> problems = store.check();
    // Here the check itself could not be carried out. Damage it did find comes back as a
    // successful result with a list that is not empty, and only an empty list leads to "ok".
    if (!problems.ok()) {
        fail("check", problems.failure().text());
        return 1;
    }
    if (!problems.value().isEmpty()) {
        fail("check", store.path() + QStringLiteral(": it is damaged (it is left as it is):\n  ") +
                          problems.value().join(QStringLiteral("\n  ")));
        return 1;
    }
    return say(store.path() + QStringLiteral(": ok")) ? 0 : 1;
}

}

int history(const QStringList& args)
{
    if (args.isEmpty())
        return badArguments(QStringLiteral("which one: import, list or check?"));
    const QString what = args.first();
    const QStringList rest = args.mid(1);
    if (what == QLatin1String("import"))
        return importFiles(rest);
    // The command's name is judged before its arguments, so "foo x" is called unknown rather than
    // told that it takes none. Past this point only list and check remain, which the last line
    // relies on.
    if (what != QLatin1String("list") && what != QLatin1String("check"))
        return badArguments(QStringLiteral("unknown history command '%1'").arg(what));
    if (!rest.isEmpty())
        return badArguments(QStringLiteral("%1 takes no arguments").arg(what));
    return what == QLatin1String("list") ? list() : check();
}

}
