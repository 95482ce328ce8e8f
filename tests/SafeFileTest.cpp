#include "common/FileName.h"
#include "common/SafeFile.h"
#include "files/DownloadFileWriter.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <climits>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

void put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A child's wait status, waited for until the deadline: a child still running then (a writer
// that hangs) is killed and fails the test instead of holding it up.
int waitForChild(pid_t pid, QDeadlineTimer deadline = QDeadlineTimer(20000))
{
    int status = 0;
    for (;;) {
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid)
            return status;
        if (ended < 0)
            return -1;
        if (deadline.hasExpired()) {
            ADD_FAILURE() << "child " << pid << " did not end in time";
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return status;
        }
        usleep(1000);
    }
}

// Whether fd has something to read (or its writer closed it) before the deadline.
bool readableWithin(int fd, int ms)
{
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, ms) == 1;
}

TEST(FileName, EveryByteSequenceComesBackAndValidUtf8ReadsAsText)
{
    const QByteArray names[] = {
        "plain.CSV",
        "K\xC3\xBC" "che.CSV",       // UTF-8
        "K\xFC" "che.CSV",           // Windows-1252, not UTF-8
        "\x80\x81\xFE\xFF",          // no valid UTF-8 at all
        "\xC3",                      // a sequence cut short at the end
        "\xE2\x82" "x",              // cut short in the middle
        "\xC0\xAF",                  // an overlong slash
        "\xED\xA0\x80",              // an encoded surrogate
        "\xF0\x9F\x98\x80" "\xFC",   // a character outside the BMP, then a stray byte
    };
    for (const QByteArray& bytes : names)
        EXPECT_EQ(FileName::encode(FileName::decode(bytes)), bytes) << bytes.toHex().constData();
    // Valid UTF-8 reads as its characters, up to a sequence that ends the name.
    for (const char* utf8 : {"K\xC3\xBC" "che.CSV", "M\xC3\xBC", "\xC3\xBC", "Preis \xE2\x82\xAC", "\xF0\x9F\x98\x80"})
        EXPECT_EQ(FileName::decode(utf8), QString::fromUtf8(utf8)) << utf8;
    EXPECT_EQ(FileName::shown(FileName::decode("K\xFC" "che.CSV")), QString::fromUtf8("K\xEF\xBF\xBD" "che.CSV"));
    // A real character whose low half lies in the carrying range stays a character.
    const QString emoji = QString::fromUtf8("\xF0\x90\x82\x80"); // U+10080: D800 DC80
    EXPECT_EQ(FileName::encode(emoji), emoji.toUtf8());
    EXPECT_EQ(FileName::shown(emoji), emoji);
}

TEST(SafeFile, ReplacesKeepingThePermissionsAndLeavesNoTemporary)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("d.CSV"));
    put(path, "old");
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0640), 0);
    EXPECT_EQ(SafeFile::replace(path, "new"), QString());
    EXPECT_EQ(contents(path), "new");
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"d.CSV"});
}

TEST(SafeFile, ALinkKeepsPointingAtTheReplacedFile)
{
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("real.CSV"));
    const QString link = dir.filePath(QStringLiteral("link.CSV"));
    put(real, "old");
    ASSERT_TRUE(QFile::link(real, link));
    EXPECT_EQ(SafeFile::replace(link, "new"), QString());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(contents(real), "new");
    // A link to a device is refused like the device.
    const QString toDevice = dir.filePath(QStringLiteral("null.CSV"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), toDevice));
    EXPECT_EQ(SafeFile::replace(toDevice, "new"), QStringLiteral("it is not a regular file"));
    EXPECT_TRUE(QFileInfo(toDevice).isSymLink());
}

// A pipe or a link put under the name while the new file is being written is refused at the
// last check before the rename and left as it is, with no temporary beside it.
TEST(SafeFile, WhatIsPutUnderTheNameDuringTheWriteIsRefusedAndLeftInPlace)
{
    struct Case {
        const char* put;
        std::function<bool(const QByteArray& name, const QByteArray& other)> make;
        std::function<bool(const struct stat&)> isIt;
    };
    const Case cases[] = {
        {"a pipe", [](const QByteArray& name, const QByteArray&) { return mkfifo(name.constData(), 0600) == 0; },
         [](const struct stat& st) { return S_ISFIFO(st.st_mode); }},
        {"a link", [](const QByteArray& name, const QByteArray& other) { return symlink(other.constData(), name.constData()) == 0; },
         [](const struct stat& st) { return S_ISLNK(st.st_mode); }},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("d.CSV"));
        const QString other = dir.filePath(QStringLiteral("other.CSV"));
        put(path, "old");
        put(other, "other");
        const QByteArray name = QFile::encodeName(path);
        bool made = false;
        const QString result = SafeFile::replace(path, "new", [&](SafeFile::Step step) {
            if (step == SafeFile::Step::Written)
                made = QFile::remove(path) && c.make(name, QFile::encodeName(other));
        });
        ASSERT_TRUE(made) << c.put;
        EXPECT_EQ(result, QStringLiteral("it is not a regular file")) << c.put;
        struct stat st {};
        ASSERT_EQ(lstat(name.constData(), &st), 0) << c.put;
        EXPECT_TRUE(c.isIt(st)) << c.put << " is still there";
        EXPECT_EQ(contents(other), "other") << c.put;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList({"d.CSV", "other.CSV"}))
            << c.put;
    }
}

// A name near the system's limit of 255 bytes leaves no room for the temporary's mark: the
// temporary takes a shortened name, and the replacement succeeds.
TEST(SafeFile, AReplacementOfA250ByteNameSucceeds)
{
    QTemporaryDir dir;
    const QString name = QString(250 - 4, QLatin1Char('n')) + QStringLiteral(".CSV");
    ASSERT_EQ(QFile::encodeName(name).size(), 250);
    ASSERT_LE(250, NAME_MAX);
    const QString path = dir.filePath(name);
    for (const QByteArray& bytes : {QByteArray("first"), QByteArray("second")}) {
        EXPECT_EQ(SafeFile::replace(path, bytes), QString()) << bytes.constData();
        EXPECT_EQ(contents(path), bytes);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{name});
    }
}

// The download file's bytes, replaced by a process killed after each step: the name holds
// the old file before the rename and the new one after it, always whole.
TEST(SafeFile, AKillAtAnyStepLeavesTheOldOrTheNewFileWhole)
{
    LoggerState state;
    state.InfoBytes[1] = 42;
    state.MemoryImage[100] = 7;
    const QByteArray fresh = DownloadFileWriter::fileText(state, {});
    const QByteArray old = QByteArray(300000, 'o');
    struct Case {
        SafeFile::Step step;
        bool newFile;
    };
    const Case cases[] = {{SafeFile::Step::Written, false},
                          {SafeFile::Step::Synced, false},
                          {SafeFile::Step::Closed, false},
                          {SafeFile::Step::Renamed, true}};
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("d.CSV"));
        put(path, old);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SafeFile::replace(path, fresh, [&](SafeFile::Step reached) {
                if (reached == c.step)
                    raise(SIGKILL);
            });
            _exit(0);
        }
        const int status = waitForChild(child);
        ASSERT_TRUE(WIFSIGNALED(status)) << int(c.step);
        EXPECT_EQ(contents(path), c.newFile ? fresh : old) << int(c.step);
        // Whatever was left is hidden and not named like a download file.
        for (const QString& name : QDir(dir.path()).entryList({QStringLiteral("*.csv")}, QDir::Files | QDir::Hidden))
            EXPECT_EQ(name, QStringLiteral("d.CSV"));
    }
}

// A diagnostic is replaced without waiting for the disk, yet a reader still finds the old
// file or the new one whole, also after a kill at any step.
TEST(SafeFile, AnUnsyncedReplacementSkipsOnlyTheSync)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("record-listing.txt"));
    const QByteArray old = QByteArray(300000, 'o');
    const QByteArray fresh = QByteArray(200000, 'n');
    put(path, old);
    std::vector<SafeFile::Step> steps;
    EXPECT_EQ(SafeFile::replaceUnsynced(path, fresh, [&](SafeFile::Step step) { steps.push_back(step); }), QString());
    EXPECT_EQ(steps, (std::vector{SafeFile::Step::Written, SafeFile::Step::Closed, SafeFile::Step::Renamed}));
    EXPECT_EQ(contents(path), fresh);

    for (const SafeFile::Step killedAt : steps) {
        put(path, old);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SafeFile::replaceUnsynced(path, fresh, [&](SafeFile::Step reached) {
                if (reached == killedAt)
                    raise(SIGKILL);
            });
            _exit(0);
        }
        ASSERT_TRUE(WIFSIGNALED(waitForChild(child))) << int(killedAt);
        EXPECT_EQ(contents(path), killedAt == SafeFile::Step::Renamed ? fresh : old) << int(killedAt);
    }
}

// A writer of path in a child process, stopped once its temporary is written: killed there
// (as kill -9 leaves a writer), or kept waiting there until `release` is called.
struct StoppedWriter {
    pid_t pid = -1;
    int resume = -1; // closing it lets a waiting writer go on

    enum class Then { Die, Wait };
    StoppedWriter(const QString& path, const QByteArray& bytes, Then then)
    {
        int stopped[2], go[2];
        if (pipe(stopped) != 0 || pipe(go) != 0)
            return;
        pid = fork();
        if (pid == 0) {
            ::close(stopped[0]);
            ::close(go[1]);
            SafeFile::replace(path, bytes, [&](SafeFile::Step step) {
                if (step != SafeFile::Step::Written)
                    return;
                if (then == Then::Die)
                    raise(SIGKILL);
                char c = 0;
                if (::write(stopped[1], &c, 1) == 1)
                    (void)::read(go[0], &c, 1); // returns when the test closes its end
            });
            _exit(0);
        }
        ::close(stopped[1]);
        ::close(go[0]);
        char c = 0;
        // Returns when the writer has stopped at its step, or has ended (or hangs before).
        const bool waiting = readableWithin(stopped[0], 20000) && ::read(stopped[0], &c, 1) == 1;
        ::close(stopped[0]);
        resume = go[1];
        if (!waiting)
            release();
    }
    // Lets the writer go on to its end; its exit status.
    int release()
    {
        if (resume >= 0)
            ::close(resume);
        resume = -1;
        const int status = pid > 0 ? waitForChild(pid) : -1;
        pid = -1;
        return status;
    }
    ~StoppedWriter() { release(); }
};

// The hidden names in folder, in order, as one text (for readable failures).
std::string hiddenEntries(const QString& folder)
{
    return QDir(folder)
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
        .filter(QRegularExpression(QStringLiteral("^\\.")))
        .join(QLatin1Char(' '))
        .toStdString();
}

QStringList names(const std::string& entries) { return QString::fromStdString(entries).split(QLatin1Char(' '), Qt::SkipEmptyParts); }

// A writer killed mid-write leaves its temporary; the next replacement of the same target
// removes it. A writer still at work keeps its own, and so does every other name: another
// target's temporaries, another program's file of the old pattern, and what is no plain file.
TEST(SafeFile, AReplacementRemovesTheTemporariesThatKilledWritersOfItsTargetLeft)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("d.CSV"));
    const QString other = dir.filePath(QStringLiteral("e.CSV"));
    put(path, "old");
    put(other, "other");
    { StoppedWriter killed(path, "killed", StoppedWriter::Then::Die); }
    { StoppedWriter killed(other, "killed", StoppedWriter::Then::Die); }
    const QStringList left = names(hiddenEntries(dir.path()));
    ASSERT_EQ(left.size(), 2) << left.join(' ').toStdString();
    const QString deadOwn = left.filter(QStringLiteral(".d.CSV.")).value(0);
    const QString deadOther = left.filter(QStringLiteral(".e.CSV.")).value(0);
    ASSERT_FALSE(deadOwn.isEmpty() || deadOther.isEmpty());

    StoppedWriter live(path, "live", StoppedWriter::Then::Wait);
    QStringList liveTemporary = names(hiddenEntries(dir.path()));
    for (const QString& name : left)
        liveTemporary.removeAll(name);
    ASSERT_EQ(liveTemporary.size(), 1);
    // Another program's temporary of the same target, and names ours could have that are
    // not plain files of ours.
    put(dir.filePath(QStringLiteral(".d.CSV.Ab12Cd")), "rsync");
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral(".d.CSV.orva-folder")));
    ASSERT_TRUE(QFile::link(path, dir.filePath(QStringLiteral(".d.CSV.orva-linked"))));
    QStringList expected = names(hiddenEntries(dir.path()));

    EXPECT_EQ(SafeFile::replace(path, "new"), QString());
    EXPECT_EQ(contents(path), "new");
    expected.removeAll(deadOwn);
    EXPECT_EQ(hiddenEntries(dir.path()), expected.join(' ').toStdString());
    EXPECT_TRUE(expected.contains(deadOther) && expected.contains(liveTemporary[0]));

    // The live writer's temporary was its own to the end: it replaces the file and is gone.
    const int status = live.release();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(contents(path), "live");
    expected.removeAll(liveTemporary[0]);
    EXPECT_EQ(hiddenEntries(dir.path()), expected.join(' ').toStdString());
    EXPECT_EQ(contents(other), "other");
}

TEST(SafeFile, AppendAddsToTheEndAndRefusesWhatIsNotARegularFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Log.txt"));
    EXPECT_EQ(SafeFile::append(path, "a\r\n"), QString());
    EXPECT_EQ(SafeFile::append(path, "b\r\n"), QString());
    EXPECT_EQ(contents(path), "a\r\nb\r\n");
    const QString fifo = dir.filePath(QStringLiteral("fifo.txt"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(SafeFile::append(fifo, "x"), QStringLiteral("it is not a regular file"));
    EXPECT_EQ(SafeFile::append(dir.path(), "x"), QStringLiteral("it is a folder"));
    EXPECT_EQ(SafeFile::append(dir.filePath(QStringLiteral("no/such.txt")), "x"), QStringLiteral("No such file or directory"));
}

// An append that the file size limit cuts short (ulimit -f, the program ignoring SIGXFSZ as
// orva does) says so and leaves the file's bytes as they were: no half line.
TEST(SafeFile, AnAppendCutShortByTheSizeLimitLeavesTheFileAsItWas)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Log.txt"));
    const QByteArray before = "2011-06-01 00:20 first line\r\n";
    put(path, before);
    int told[2];
    ASSERT_EQ(pipe(told), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(told[0]);
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{rlim_t(before.size() + 10), rlim_t(before.size() + 10)};
        const QByteArray why = setrlimit(RLIMIT_FSIZE, &limit) == 0
                                   ? SafeFile::append(path, QByteArray(100, 'x') + "\r\n").toUtf8()
                                   : QByteArray("no limit");
        (void)::write(told[1], why.constData(), size_t(why.size()));
        _exit(0);
    }
    ::close(told[1]);
    QByteArray why;
    char chunk[256];
    ssize_t n = 0;
    while (readableWithin(told[0], 20000) && (n = ::read(told[0], chunk, sizeof chunk)) > 0)
        why.append(chunk, qsizetype(n));
    ::close(told[0]);
    const int status = waitForChild(child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(why, "File too large");
    EXPECT_EQ(contents(path), before);
}

TEST(SafeFile, AskingChangesNothingOnDisk)
{
    QTemporaryDir dir;
    const QString fresh = dir.filePath(QStringLiteral("new.pdf"));
    EXPECT_EQ(SafeFile::refusal(fresh), QString());
    EXPECT_FALSE(QFileInfo::exists(fresh));
    EXPECT_EQ(SafeFile::refusal(dir.filePath(QStringLiteral("no/such/x.pdf"))), QStringLiteral("No such file or directory"));
    EXPECT_EQ(SafeFile::refusal(QString()), QStringLiteral("no file name given"));
    EXPECT_EQ(SafeFile::refusal(dir.path() + QLatin1Char('/')), QStringLiteral("it is a folder"));
    EXPECT_EQ(SafeFile::refusal(QStringLiteral("/dev/full")), QStringLiteral("it is not a regular file"));
}

}
