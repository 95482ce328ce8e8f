#include "files/AnnotationFile.h"
#include "files/DownloadFileWriter.h"
#include "files/MemoryRecords.h"
#include "support/FullFile.h"
#include "support/OrvaProcess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

// Every writer against every way its output can fail: a full disk (a file size limit, and a
// full file system), a device node, a pipe, a folder and a folder that may not be written.
// Each one fails, says which file and why, and leaves what was there as it was.

namespace {

constexpr rlim_t kSizeLimit = 200; // bytes: less than any of the outputs

enum class Fault { SizeLimit, FullDisk, Device, Pipe, Folder, ReadOnlyFolder };

struct FaultCase {
    Fault fault;
    const char* name;
    const char* reason;
};

const FaultCase kFaults[] = {
    {Fault::SizeLimit, "size limit", "File too large"},
    {Fault::FullDisk, "full disk", "No space left on device"},
    {Fault::Device, "device node", "it is not a regular file"},
    {Fault::Pipe, "pipe", "it is not a regular file"},
    {Fault::Folder, "folder", "it is a folder"},
    {Fault::ReadOnlyFolder, "read-only folder", "Permission denied"},
};

QByteArray native(const QString& path) { return QFile::encodeName(path); }

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// The soft file size limit of this process, lowered while it lives; writes past it fail
// with EFBIG instead of killing the process.
struct SizeLimit {
    rlimit saved {};
    SizeLimit()
    {
        getrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, SIG_IGN);
        rlimit low = saved;
        low.rlim_cur = kSizeLimit;
        setrlimit(RLIMIT_FSIZE, &low);
    }
    ~SizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, SIG_DFL);
    }
};

// A small file system of its own, filled to the last block (needs root, as in CI).
struct FullDisk {
    QTemporaryDir dir;
    bool mounted = false;
    FullDisk() { mounted = geteuid() == 0 && mount("tmpfs", native(dir.path()).constData(), "tmpfs", 0, "size=64k") == 0; }
    ~FullDisk()
    {
        if (mounted)
            umount(native(dir.path()).constData());
    }
    void fill()
    {
        QFile filler(dir.filePath(QStringLiteral(".filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return;
        const QByteArray block(512, 'f');
        while (filler.write(block) == block.size()) {
        }
    }
};

// One output and its fault: the folder, the output's path in it, and what was there before.
struct Target {
    Fault fault;
    std::unique_ptr<QTemporaryDir> plain;
    std::unique_ptr<FullDisk> disk;
    QString folder;
    QString path;
    QString skipped;

    explicit Target(Fault f, const QString& name) : fault(f)
    {
        if (fault == Fault::FullDisk) {
            disk = std::make_unique<FullDisk>();
            if (!disk->mounted)
                skipped = QStringLiteral("mounting a file system needs root");
            folder = disk->dir.path();
        } else {
            plain = std::make_unique<QTemporaryDir>();
            folder = plain->path();
        }
        path = folder + QLatin1Char('/') + name;
        switch (fault) {
        case Fault::Device:
            if (geteuid() != 0 || mknod(native(path).constData(), S_IFCHR | 0666, makedev(1, 7)) != 0)
                skipped = QStringLiteral("making a device node needs root");
            break;
        case Fault::Pipe:
            mkfifo(native(path).constData(), 0666);
            break;
        case Fault::Folder:
            QDir().mkdir(path);
            break;
        default:
            writeOld();
        }
        if (fault == Fault::FullDisk && disk->mounted)
            disk->fill();
        if (fault == Fault::ReadOnlyFolder) {
            if (geteuid() == 0)
                skipped = QStringLiteral("root writes into any folder");
            chmod(native(folder).constData(), 0555);
        }
    }
    ~Target()
    {
        if (fault == Fault::ReadOnlyFolder)
            chmod(native(folder).constData(), 0755);
    }
    void writeOld()
    {
        QFile old(path);
        if (old.open(QIODevice::WriteOnly))
            old.write("old");
    }
    // What was there is there as it was, and nothing was added beside it.
    void expectUntouched(const char* writer) const
    {
        struct stat st {};
        ASSERT_EQ(lstat(native(path).constData(), &st), 0) << writer;
        switch (fault) {
        case Fault::Device:
            EXPECT_TRUE(S_ISCHR(st.st_mode)) << writer;
            break;
        case Fault::Pipe:
            EXPECT_TRUE(S_ISFIFO(st.st_mode)) << writer;
            break;
        case Fault::Folder:
            EXPECT_TRUE(S_ISDIR(st.st_mode)) << writer;
            break;
        default:
            EXPECT_EQ(contents(path), "old") << writer;
        }
        QStringList beside = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        beside.removeAll(QStringLiteral(".filler"));
        EXPECT_EQ(beside, QStringList{QFileInfo(path).fileName()}) << writer;
    }
};

struct Outcome {
    bool failed = false;
    QString message;
};

// The program under the fault. A file size limit is set as `ulimit -f` sets it for a shell's
// child: the signal it sends stays at its default, which kills a program that lets it.
Outcome runUnder(const QStringList& args, Fault fault, const QString& standardOutput = {})
{
    OrvaSetup setup;
    setup.standardOutput = standardOutput;
    if (fault == Fault::SizeLimit)
        setup.beforeStart = [] {
            signal(SIGXFSZ, SIG_DFL);
            const rlimit low{kSizeLimit, kSizeLimit};
            setrlimit(RLIMIT_FSIZE, &low);
        };
    const OrvaRun run = runOrva(args, setup);
    return {run.code == 1, QString::fromLocal8Bit(run.err)};
}

// The record listing, written before any output of render and print, fails under the same
// faults (a size limit); its temporary is not left either.
void expectNoTemporaryBesideTheListing(const std::string& label)
{
    const QString cache = QFileInfo(MemoryRecords::listingPath()).path();
    const QStringList left =
        QDir(cache).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).filter(QStringLiteral(".record-listing"));
    EXPECT_TRUE(left.isEmpty()) << label << ": " << left.join(' ').toStdString();
}

struct Writer {
    const char* name;
    const char* fileName;
    std::function<Outcome(const QString& out, Fault fault)> run;
};

TEST(OutputFaults, EveryWriterFailsLoudlyAndKeepsWhatWasThere)
{
    FullFile full;
    LoggerState state;
    state.MemoryImage[600] = 1;
    AnnotationFile::PortTable ports{};
    const Writer writers[] = {
        {"download file", "d.CSV",
         [&](const QString& out, Fault fault) {
             std::optional<SizeLimit> limit;
             if (fault == Fault::SizeLimit)
                 limit.emplace();
             const DownloadFileWriter::Result r = DownloadFileWriter::WriteDownloadFile(state, {}, out);
             return Outcome{!r.ok, r.message};
         }},
        {"side file", "d.txt",
         [&](const QString& out, Fault fault) {
             std::optional<SizeLimit> limit;
             if (fault == Fault::SizeLimit)
                 limit.emplace();
             QString reason;
             const bool ok = AnnotationFile::write(out, QStringLiteral("Rig"), ports, QLocale(), &reason);
             return Outcome{!ok, out + QStringLiteral(" (") + reason + QLatin1Char(')')};
         }},
        {"orva render", "v.png",
         [&](const QString& out, Fault fault) {
             return runUnder({QStringLiteral("render"), full.path(), QStringLiteral("--out"), out}, fault);
         }},
        {"orva print", "v.pdf",
         [&](const QString& out, Fault fault) {
             return runUnder({QStringLiteral("print"), full.path(), QStringLiteral("--pdf"), out}, fault);
         }},
        {"orva download", "d.CSV",
         [&](const QString& out, Fault fault) {
             return runUnder({QStringLiteral("download"), QStringLiteral("--demo"), out}, fault);
         }},
    };
    for (const Writer& writer : writers) {
        for (const FaultCase& c : kFaults) {
            const Target target(c.fault, QString::fromLatin1(writer.fileName));
            const std::string label = std::string(writer.name) + ", " + c.name;
            if (!target.skipped.isEmpty()) {
                std::cout << "skipped " << label << ": " << target.skipped.toStdString() << "\n";
                continue;
            }
            const Outcome outcome = writer.run(target.path, c.fault);
            EXPECT_TRUE(outcome.failed) << label << ": " << outcome.message.toStdString();
            EXPECT_TRUE(outcome.message.contains(target.path)) << label << ": " << outcome.message.toStdString();
            EXPECT_TRUE(outcome.message.contains(QString::fromLatin1(c.reason))) << label << ": " << outcome.message.toStdString();
            target.expectUntouched(label.c_str());
            expectNoTemporaryBesideTheListing(label);
        }
    }
}

// The copy text on standard output: a full device and a file that may not grow.
TEST(OutputFaults, CopyToAFullOutputSaysSo)
{
    FullFile full;
    const Outcome device = runUnder({QStringLiteral("copy"), full.path()}, Fault::Device, QStringLiteral("/dev/full"));
    EXPECT_TRUE(device.failed) << device.message.toStdString();
    EXPECT_TRUE(device.message.contains(QStringLiteral("standard output: No space left on device"))) << device.message.toStdString();

    const QString file = full.dir.filePath(QStringLiteral("copy.txt"));
    const Outcome limited = runUnder({QStringLiteral("copy"), full.path()}, Fault::SizeLimit, file);
    EXPECT_TRUE(limited.failed) << limited.message.toStdString();
    EXPECT_TRUE(limited.message.contains(QStringLiteral("standard output: File too large"))) << limited.message.toStdString();
}

}
