/*
 * Runs the `orva` program as a child process and checks what a shell user would get from its
 * history commands: exit code, standard output and standard error. The fixture points the child at
 * a data folder inside a temporary directory, so a test begins with no history and its successive
 * runs share the one that an import creates. Input files are written first, then commands run, and
 * the database file itself is examined where a command must leave it alone. Exit code 1 stands for
 * work that failed and 2 for a command line that was refused.
 */
#include "support/HistoryFiles.h"
#include "support/OrvaProcess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// `orva history ...` as a shell runs it, with a history of its own in the folder's data/.
class HistoryCommand : public ::testing::Test {
protected:
    // Google Test builds a new fixture for each test, so no history carries over from one to the
    // next; the folder and its contents go when the fixture does.
    QTemporaryDir dir;

    // Only names the folder: nothing in the fixture creates it, so the first import has to.
    QString data() const { return dir.filePath(QStringLiteral("data")); }
    QString database() const { return data() + QStringLiteral("/ORVA/history.sqlite"); }

    // An empty dataHome selects the test's own data(); another value lets a test aim the program
    // at a place it cannot write.
    OrvaRun history(const QStringList& args, const QString& dataHome = {}) const
    {
        OrvaSetup setup;
        setup.extraEnvironment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome.isEmpty() ? data() : dataHome);
        return runOrva(QStringList{QStringLiteral("history")} + args, setup);
    }

    // The name may contain a folder, as in "in/Dwl0001.CSV", hence the mkpath. A failed write is
    // an EXPECT because ASSERT cannot be used in a function that returns a value.
    QString write(const QString& name, const QByteArray& text)
    {
        const QString path = dir.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        EXPECT_TRUE(DownloadFileMaker::write(path, text, HistoryFiles::downloadTime()));
        return path;
    }

    // An unreadable file yields a marker text instead of empty bytes, so it cannot pass for an
    // empty file in a comparison.
    static QByteArray bytesOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
    }
};

TEST_F(HistoryCommand, ImportSaysWhatItDidWithEachFile)
{
    const QString download = write(QStringLiteral("in/Dwl0001.CSV"), HistoryFiles::loggerDownload(4711, 30).memoryImageFile());
    write(QStringLiteral("in/Dwl0002.csv"), PerSampleLine::file(5));
    write(QStringLiteral("in/notes.txt"), "not a download");
    const QString folder = dir.filePath(QStringLiteral("in"));
    OrvaRun r = history({QStringLiteral("import"), folder});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // The whole output is compared, so notes.txt must be passed over without a line, while the
    // per-sample file is named and skipped without spoiling exit code 0.
    EXPECT_EQ(r.out.toStdString(), (download + ": 30 new hours, 0 known, 0 conflicting\n" + folder +
                                    "/Dwl0002.csv: skipped: a per-sample file, which holds no hourly usage\n")
                                       .toStdString());

    // Again, with a path that is not there and one that is no file: each has its line, and the
    // two that failed make the exit code 1.
    const QString pipe = dir.filePath(QStringLiteral("pipe.CSV"));
    // Opening a pipe for reading normally blocks until a writer appears, and none does here, so
    // the import has to refuse it by its file type.
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString gone = dir.filePath(QStringLiteral("gone.CSV"));
    r = history({QStringLiteral("import"), gone, download, pipe});
    EXPECT_EQ(r.code, 1);
    // Only the start is compared, as the time of the import follows. The known file is reported
    // although the missing path came before it.
    EXPECT_TRUE(r.out.startsWith((download + ": skipped: already imported on ").toUtf8())) << r.out.toStdString();
    EXPECT_EQ(r.err.toStdString(), ("orva history import: " + gone + ": not imported: cannot read it: No such file or directory\n" +
                                    "orva history import: " + pipe + ": not imported: cannot read it: it is not a regular file\n")
                                       .toStdString());
}

TEST_F(HistoryCommand, ListGivesALinePerLoggerAndPort)
{
    OrvaRun r = history({QStringLiteral("list")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.toStdString(), ("The history holds no downloads yet (" + database() + ").\n").toStdString());
    EXPECT_FALSE(QFile::exists(database())); // reading made no history

    // The 30 hours count both ends: 5 on 30 May from 19:00, 24 on 31 May, and 00:00 on 1 June.
    // Only port 1 gets a name, so the line for port 2 ends its label at the number.
    DownloadFileMaker m = HistoryFiles::loggerDownload(4711, 30);
    m.setPortName(1, QStringLiteral("Boiler"));
    ASSERT_EQ(history({QStringLiteral("import"), write(QStringLiteral("a.CSV"), m.memoryImageFile())}).code, 0);
    r = history({QStringLiteral("list")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // Logging began 30 hours before the download at 2011-06-01 00:20: slot 1 is 19:00 two days before.
    EXPECT_EQ(r.out.toStdString(), "Rig 7 (logger 4711), port 1 Boiler: 2011-05-30 19:00 to 2011-06-01 00:00, 30 hours\n"
                                   "Rig 7 (logger 4711), port 2: 2011-05-30 19:00 to 2011-06-01 00:00, 30 hours\n");
}

TEST_F(HistoryCommand, CheckSaysWhetherTheHistoryIsSoundAndLeavesItAsItIs)
{
    OrvaRun r = history({QStringLiteral("check")});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out.toStdString(), (database() + ": there is no history yet\n").toStdString());
    ASSERT_EQ(history({QStringLiteral("import"),
                       write(QStringLiteral("full.CSV"), DownloadFileMaker::full30Ports().memoryImageFile())})
                  .code,
              0);
    r = history({QStringLiteral("check")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.toStdString(), (database() + ": ok\n").toStdString());

    struct Case {
        const char* what;
        qint64 offset; // where the damage goes; -1: the whole file replaced by text
        const char* said;
    };
    // Each case starts from this copy, so the damage of one does not reach the next.
    const QByteArray sound = bytesOf(database());
    // Offset 4096 * 5 + 8 is 20488, which is 8 bytes into the sixth page when pages are 4096
    // bytes; 64 bytes from there are overwritten.
    for (const Case& c : {Case{"a damaged page", 4096 * 5 + 8, ": it is damaged (it is left as it is)"},
                          Case{"no database at all", -1, ": cannot read it (it is left as it is): file is not a database"}}) {
        SCOPED_TRACE(c.what);
        QByteArray damaged = c.offset < 0 ? QByteArray("Device,4711\r\n").repeated(400) : sound;
        if (c.offset >= 0)
            damaged.replace(c.offset, 64, QByteArray(64, '\xff'));
        ASSERT_TRUE(DownloadFileMaker::write(database(), damaged));
        r = history({QStringLiteral("check")});
        EXPECT_EQ(r.code, 1) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(database().toUtf8() + c.said)) << r.err.toStdString();
        EXPECT_EQ(bytesOf(database()), damaged);
        // Reading a damaged page need not notice the damage; it writes nothing either way.
        history({QStringLiteral("list")});
        EXPECT_EQ(bytesOf(database()), damaged);
        if (c.offset >= 0)
            continue;
        // What is no database is not made one.
        for (const char* command : {"list", "import"}) {
            SCOPED_TRACE(command);
            QStringList args{QString::fromLatin1(command)};
            // Without a path, import would stop at its arguments with exit code 2 and never reach
            // the history.
            if (args[0] == QLatin1String("import"))
                args << write(QStringLiteral("other.CSV"), HistoryFiles::loggerDownload(4712, 30).memoryImageFile());
            r = history(args);
            EXPECT_EQ(r.code, 1) << r.out.toStdString();
            EXPECT_TRUE(r.err.contains(database().toUtf8() + c.said)) << r.err.toStdString();
            EXPECT_EQ(bytesOf(database()), damaged);
        }
    }
}

TEST_F(HistoryCommand, AFolderThatCannotBeWrittenSaysSo)
{
    // A read-only folder, or for root, whom permissions do not stop, /sys.
    const QString folder = dir.filePath(QStringLiteral("read-only"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    const QString home = geteuid() == 0 ? QStringLiteral("/sys") : folder;
    const QString download = write(QStringLiteral("a.CSV"), HistoryFiles::loggerDownload(4711, 30).memoryImageFile());
    const OrvaRun r = history({QStringLiteral("import"), download}, home);
    EXPECT_EQ(r.code, 1);
    // The system's own reason ends the message and may differ between the two folders, so the
    // comparison stops before it.
    EXPECT_TRUE(r.err.startsWith(("orva history import: cannot open the history " + home +
                                  "/ORVA/history.sqlite: cannot make the folder " + home + "/ORVA: ")
                                     .toUtf8()))
        << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/ORVA")));
    // Deleting entries in a folder takes write permission on it, so that is given back before the
    // temporary directory is removed. The checks above are EXPECTs, so a failed one still gets
    // here.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(HistoryCommand, BadArgumentsExitWithTwo)
{
    // The empty list is plain `orva history` with no command after it.
    const std::vector<std::pair<QStringList, const char*>> cases = {
        {{}, "which one: import, list or check?"},
        {{QStringLiteral("frob")}, "unknown history command 'frob'"},
        {{QStringLiteral("import")}, "import needs at least one file or folder"},
        {{QStringLiteral("import"), QStringLiteral("--all")}, "unknown option '--all'"},
        {{QStringLiteral("list"), QStringLiteral("x")}, "list takes no arguments"},
        {{QStringLiteral("check"), QStringLiteral("x")}, "check takes no arguments"},
    };
    for (const auto& [args, said] : cases) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const OrvaRun r = history(args);
        EXPECT_EQ(r.code, 2);
        // The prefix is "orva history: " even for a bad import, unlike the "orva history import: "
        // of an import that ran and failed.
        EXPECT_TRUE(r.err.startsWith(QByteArray("orva history: ") + said + "\nusage: orva history import PATH..."))
            << r.err.toStdString();
        EXPECT_EQ(r.out, QByteArray());
    }
    // A refused command line must not create the history as a side effect, not even one that names
    // import.
    EXPECT_FALSE(QFile::exists(database()));
}

}
