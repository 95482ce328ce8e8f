/*
 * Runs the copy, render and print commands on good, bad and unreadable files and checks exit
 * codes, messages and what is left on disk. Some tests call the Commands functions in this
 * process, with stderr redirected where its text matters; others start the orva program itself, to
 * see its standard output or its behaviour under a changed environment. The exit codes follow one
 * scheme: 2 for bad arguments, 1 for a file that cannot be read or written or has no data, and 0
 * for success, also when there was a warning. The last test checks how command-line options and
 * stored settings combine.
 */
#include "support/FullFile.h"
#include "support/OrvaProcess.h"
#include "support/StoredSettings.h"

#include "cli/Commands.h"
#include "cli/ViewOptions.h"
#include "files/MemoryRecords.h"

#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryFile>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    // The marker makes a file that cannot be opened differ from an empty one in a failed
    // comparison.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// What a command writes to stderr, as a shell redirect would catch it.
QByteArray stderrOf(const std::function<void()>& run)
{
    QTemporaryFile err;
    EXPECT_TRUE(err.open());
    // Both flushes keep buffered text on its own side of the redirection: what came before goes to
    // the real stderr, and what run() wrote goes to the file.
    std::fflush(stderr);
    const int saved = dup(2);
    dup2(err.handle(), 2);
    run();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    // The file shares its offset with the redirected descriptor, so reading would otherwise start
    // at the end of what was written.
    err.seek(0);
    return err.readAll();
}

TEST(ViewCommands, BadArgumentsGiveTwo)
{
    FullFile full;
    const QString out = full.dir.filePath(QStringLiteral("x.png"));
    // Besides missing parts, the list has an unknown view, a unit number out of range, a width
    // that is not a number, an unknown option and an option without its value. A bad unit is
    // refused here, while a bad stored one falls back to the first unit.
    const QStringList bad[] = {
        {full.path()},                                                          // no --out
        {QStringLiteral("--out"), out},                                         // no FILE
        {full.path(), QStringLiteral("--view"), QStringLiteral("monthly"), QStringLiteral("--out"), out},
        {full.path(), QStringLiteral("--unit"), QStringLiteral("4"), QStringLiteral("--out"), out},
        {full.path(), QStringLiteral("--width"), QStringLiteral("wide"), QStringLiteral("--out"), out},
        {full.path(), QStringLiteral("--colour"), QStringLiteral("red"), QStringLiteral("--out"), out},
        {full.path(), QStringLiteral("--out")},
    };
    for (const QStringList& args : bad)
        EXPECT_EQ(Commands::render(args), 2) << args.join(' ').toStdString();
    EXPECT_EQ(Commands::print({full.path()}), 2);
    // For print, --out does not stand in for --pdf.
    EXPECT_EQ(Commands::print({full.path(), QStringLiteral("--out"), out}), 2);
}

TEST(ViewCommands, UnreadableOrUnwritableFilesGiveOne)
{
    FullFile full;
    const QString missing = full.dir.filePath(QStringLiteral("missing.CSV"));
    const QString out = full.dir.filePath(QStringLiteral("x.png"));
    EXPECT_EQ(Commands::render({missing, QStringLiteral("--out"), out}), 1);
    EXPECT_EQ(Commands::print({missing, QStringLiteral("--pdf"), full.dir.filePath(QStringLiteral("x.pdf"))}), 1);
    // The folder does not exist, and the commands do not create it.
    const QString nowhere = full.dir.filePath(QStringLiteral("no/such/dir/x"));
    EXPECT_EQ(Commands::render({full.path(), QStringLiteral("--out"), nowhere + QStringLiteral(".png")}), 1);
    EXPECT_EQ(Commands::print({full.path(), QStringLiteral("--pdf"), nowhere + QStringLiteral(".pdf")}), 1);
}

// Copy, render and print name the file and the reason; a pipe is refused, not waited on.
TEST(ViewCommands, FilesThatCannotBeReadAreNamedWithTheReason)
{
    FullFile full;
    const QString pipe = full.dir.filePath(QStringLiteral("pipe.CSV"));
    // Opening a pipe for reading waits until somebody opens it for writing, and nobody does here.
    // A command that did not look at the file type first would hang the test.
    ASSERT_EQ(mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
    struct Case {
        QString file;
        const char* reason;
    };
    // /dev/null could be opened and would read as empty; it is refused for its type, not for lack
    // of data.
    const Case cases[] = {
        {full.dir.filePath(QStringLiteral("gone.CSV")), "No such file or directory"},
        {full.dir.path(), "it is a folder"},
        {pipe, "it is not a regular file"},
        {QStringLiteral("/dev/null"), "it is not a regular file"},
    };
    const QString png = full.dir.filePath(QStringLiteral("x.png"));
    const QString pdf = full.dir.filePath(QStringLiteral("x.pdf"));
    for (const Case& c : cases) {
        // The commands share one way of reporting an unreadable file, so each case runs through
        // all three. The lambdas hold references to c and the paths and are used up within this
        // round of the loop.
        const std::function<int()> commands[] = {
            [&] { return Commands::copy({c.file}); },
            [&] { return Commands::render({c.file, QStringLiteral("--out"), png}); },
            [&] { return Commands::print({c.file, QStringLiteral("--pdf"), pdf}); },
        };
        for (const auto& command : commands) {
            int code = -1;
            const QByteArray err = stderrOf([&] { code = command(); });
            EXPECT_EQ(code, 1) << c.file.toStdString();
            // The command's own name stands before this text, so the message is searched for and
            // not compared whole.
            EXPECT_TRUE(err.contains(("cannot read " + c.file + ": " + c.reason).toLocal8Bit())) << err.constData();
        }
    }
    // The input failed before an output was begun.
    EXPECT_FALSE(QFile::exists(png));
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST(ViewCommands, AnUnwritablePdfIsNamedWithTheReason)
{
    FullFile full;
    const QString existing = full.dir.filePath(QStringLiteral("kept.pdf"));
    QFile keep(existing);
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly) && keep.write("old") == 3);
    keep.close();
    struct Case {
        QString pdf;
        const char* reason;
    };
    // None of these reasons rests on permission bits, so they come out the same for root. In the
    // last one the data file itself is used as a folder.
    const Case cases[] = {
        {full.dir.path(), "it is a folder"},
        {full.dir.filePath(QStringLiteral("no/such/dir/x.pdf")), "No such file or directory"},
        {full.path() + QStringLiteral("/x.pdf"), "Not a directory"},
    };
    for (const Case& c : cases) {
        int code = -1;
        const QByteArray err = stderrOf([&] { code = Commands::print({full.path(), QStringLiteral("--pdf"), c.pdf}); });
        EXPECT_EQ(code, 1) << c.pdf.toStdString();
        EXPECT_TRUE(err.contains(("cannot write " + c.pdf + ": " + c.reason).toLocal8Bit())) << err.constData();
    }
    // Asking leaves a writable file as it was until the job replaces it, and a new one is not left behind empty.
    EXPECT_EQ(Commands::print({full.path(), QStringLiteral("--pdf"), existing}), 0);
    QFile written(existing);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().startsWith("%PDF"));
}

// The record listing is written at every rendering of a memory-image file. It is a
// diagnostic: when it cannot be written, the commands say so and still do their job.
TEST(ViewCommands, AnUnwritableRecordListingIsAWarning)
{
    FullFile full;
    const QString listing = MemoryRecords::listingPath();
    // The result is not checked, because there may be no listing yet. A file left here would make
    // the mkpath below fail.
    QFile::remove(listing);
    ASSERT_TRUE(QDir().mkpath(listing)); // a folder in its place
    const QString png = full.dir.filePath(QStringLiteral("x.png"));
    const QString pdf = full.dir.filePath(QStringLiteral("x.pdf"));
    const QString warning = QStringLiteral(": warning: The record listing could not be written: ") + listing +
                            QStringLiteral(" (it is a folder)");
    const OrvaRun copy = runOrva({QStringLiteral("copy"), full.path()});
    EXPECT_EQ(copy.code, 0) << copy.err.constData();
    // The warning goes to stderr, so the table on standard output stays fit for pasting, from its
    // first line to its last line end.
    EXPECT_TRUE(copy.err.contains(("orva copy" + warning).toLocal8Bit())) << copy.err.constData();
    EXPECT_TRUE(copy.out.startsWith("Plant ORVA\r\n"));
    EXPECT_TRUE(copy.out.endsWith("\r\n"));
    const OrvaRun render = runOrva({QStringLiteral("render"), full.path(), QStringLiteral("--out"), png});
    EXPECT_EQ(render.code, 0) << render.err.constData();
    EXPECT_TRUE(render.err.contains(("orva render" + warning).toLocal8Bit())) << render.err.constData();
    EXPECT_FALSE(QImage(png).isNull());
    const OrvaRun print = runOrva({QStringLiteral("print"), full.path(), QStringLiteral("--pdf"), pdf});
    EXPECT_EQ(print.code, 0) << print.err.constData();
    EXPECT_TRUE(print.err.contains(("orva print" + warning).toLocal8Bit())) << print.err.constData();
    EXPECT_TRUE(contents(pdf).startsWith("%PDF"));
    // With the folder gone, the next run can write the listing as a file again. This also keeps
    // the obstacle from reaching later tests.
    ASSERT_TRUE(QDir(listing).removeRecursively());
    const OrvaRun again = runOrva({QStringLiteral("render"), full.path(), QStringLiteral("--out"), png});
    EXPECT_EQ(again.code, 0);
    EXPECT_FALSE(again.err.contains("warning")) << again.err.constData();
    EXPECT_TRUE(QFileInfo(listing).isFile());
}

// A FILE named in Windows-1252 on the command line (bytes that are not UTF-8) renders and
// copies, and its side file beside it applies.
TEST(ViewCommands, AFileNamedInWindows1252RendersAndCopies)
{
    FullFile full;
    const QByteArray folder = QFile::encodeName(full.dir.path());
    // The literal is split after \xFC because a hex escape takes in all hex digits that follow,
    // and the c of "che" is one.
    const QByteArray raw = folder + "/K\xFC" "che.CSV";
    ASSERT_EQ(rename(QFile::encodeName(full.path()).constData(), raw.constData()), 0);
    // Qt's file functions take names as QString, which cannot carry a lone 0xFC byte through
    // UTF-8, so the two files are removed by their raw bytes. The guard is declared after full and
    // therefore runs before the folder is cleaned up.
    const auto leftovers = qScopeGuard([&] {
        for (const char* name : {"/K\xFC" "che.CSV", "/K\xFC" "che.txt"})
            unlink(folder + name);
    });
    QFile side;
    {
        // The side file has the data file's name with .txt in place of .CSV. It is made with the
        // system call for the same reason: the name must reach the disk byte for byte.
        const int fd = ::open(folder + "/K\xFC" "che.txt", O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "Device\tSide name\r\n", 19), 19);
        ::close(fd);
    }
    // The shell hands orva the bytes as they are.
    auto run = [&](const QString& script) {
        // The argument after the script becomes $0 and the program's path becomes $1. The working
        // folder lets the scripts use bare file names.
        QProcess sh;
        sh.setWorkingDirectory(full.dir.path());
        sh.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script, QStringLiteral("sh"),
                                             QStringLiteral(ORVA_BINARY_DIR "/src/orva")});
        sh.waitForFinished(60000);
        EXPECT_EQ(sh.exitCode(), 0) << sh.readAllStandardError().constData();
        return sh.readAllStandardOutput();
    };
    // printf makes the byte inside the shell: octal 374 is 3*64 + 7*8 + 4 = 252, or 0xFC. The raw
    // string needs the delimiter sh because the script itself contains a closing bracket followed
    // by a quote, which would end a plain one.
    run(QStringLiteral(R"sh(exec "$1" render "$(printf 'K\374che.CSV')" --out x.png)sh"));
    EXPECT_FALSE(QImage(full.dir.filePath(QStringLiteral("x.png"))).isNull());
    // The name from the side file takes the place of the device name that copy otherwise prints
    // first.
    EXPECT_TRUE(run(QStringLiteral(R"sh(exec "$1" copy "$(printf 'K\374che.CSV')")sh")).startsWith("Side name\r\n"));
}

// Copy lays nothing out, so it runs where no display or Qt platform plugin exists (a
// shell over ssh, a cron job) and writes what it writes in the window's session.
TEST(ViewCommands, CopyNeedsNoDisplay)
{
    FullFile full;
    auto copy = [&](const QByteArray& platform) {
        QProcess orva;
        // The rest of the environment is kept, so the two runs differ in the platform name alone.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(platform));
        orva.setProcessEnvironment(env);
        orva.start(QStringLiteral(ORVA_BINARY_DIR "/src/orva"), {QStringLiteral("copy"), full.path()});
        orva.waitForFinished(60000);
        EXPECT_EQ(orva.exitCode(), 0) << platform.constData() << orva.readAllStandardError().constData();
        return orva.readAllStandardOutput();
    };
    // A Qt GUI application ends at startup when its platform plugin cannot be found, so this run
    // succeeds only if copy does not start one.
    const QByteArray withoutPlatform = copy("no-such-platform");
    EXPECT_TRUE(withoutPlatform.startsWith("Plant ORVA\r\nPort\t1\t2\t"));
    EXPECT_EQ(withoutPlatform, copy("offscreen"));
}

TEST(ViewCommands, RenderSizesThePictureAsTheViewDoes)
{
    FullFile full;
    const QString out = full.dir.filePath(QStringLiteral("x.png"));
    ASSERT_EQ(Commands::render({full.path(), QStringLiteral("--view"), QStringLiteral("hourly"), QStringLiteral("--width"),
                                QStringLiteral("800"), QStringLiteral("--height"), QStringLiteral("600"),
                                QStringLiteral("--out"), out}),
              0);
    QImage image(out);
    // The hourly view fits the size asked for. The detail view below keeps the width but grows
    // past the height: more than 2000 pixels over 33 bands is over 60 for each.
    EXPECT_EQ(image.size(), QSize(800, 600));
    ASSERT_EQ(Commands::render({full.path(), QStringLiteral("--view"), QStringLiteral("detail"), QStringLiteral("--width"),
                                QStringLiteral("800"), QStringLiteral("--height"), QStringLiteral("600"),
                                QStringLiteral("--out"), out}),
              0);
    // The second picture was written over the first, so it has to be loaded again.
    image.load(out);
    EXPECT_EQ(image.width(), 800);
    EXPECT_GT(image.height(), 2000); // 33 band heights
}

// Files without data, as a user may hand any file over: each command says so and gives 1,
// and a failed command leaves what was there: no message picture or page over an old output,
// no temporary beside it, nothing on standard output.
TEST(ViewCommands, FilesWithoutDataGiveOneAndWriteNothing)
{
    QTemporaryDir dir;
    // The sizes run from nothing over one byte to a mebibyte of zeros, so neither a length check
    // nor a test for an empty file would be enough. The zero bytes are built by count because a
    // string literal would end at the first one.
    const std::pair<const char*, QByteArray> inputs[] = {
        {"empty.CSV", QByteArray()},
        {"garbage.CSV", QByteArray("garbage")},
        {"nul.CSV", QByteArray(1, '\0')},
        {"zeros.CSV", QByteArray(1 << 20, '\0')},
    };
    const QString png = dir.filePath(QStringLiteral("old.png"));
    const QString pdf = dir.filePath(QStringLiteral("old.pdf"));
    for (const QString& output : {png, pdf}) {
        // The file is closed, and its text written out, at the end of each round, before a command
        // sees it.
        QFile old(output);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
    }
    QStringList files;
    for (const auto& [name, bytes] : inputs) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        files << path;
    }
    // Taken after the inputs and old outputs exist, so a difference later comes from the commands.
    // Hidden entries are included because a temporary file may have a name that starts with a dot.
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& path : files) {
        const QStringList commands[] = {
            {QStringLiteral("copy"), path},
            {QStringLiteral("render"), path, QStringLiteral("--out"), png},
            {QStringLiteral("print"), path, QStringLiteral("--pdf"), pdf},
        };
        for (const QStringList& args : commands) {
            const std::string label = args.join(' ').toStdString();
            const OrvaRun run = runOrva(args);
            EXPECT_EQ(run.code, 1) << label << ": " << run.err.constData();
            // The message names the command and the path as given and must end its line right
            // after the reason.
            EXPECT_TRUE(run.err.contains(("orva " + args[0] + ": " + path + ": No valid data found in file\n").toLocal8Bit()))
                << label << ": " << run.err.constData();
            EXPECT_TRUE(run.out.isEmpty()) << label;
        }
    }
    EXPECT_EQ(contents(png), "old");
    EXPECT_EQ(contents(pdf), "old");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
}

TEST(ViewCommands, OptionsFallBackToTheStoredSettings)
{
    // No option is given in the first parse, so the values must come from here. The cost stays
    // text, as it was stored.
    storeSetting(Setting::Units, QStringLiteral("3"));
    storeSetting(Setting::CurrDefault, QStringLiteral("0.25"));
    storeSetting(Setting::FontName, QStringLiteral("Liberation Serif"));
    storeSetting(Setting::FontSize, QStringLiteral("9.5"));
    QString error;
    std::optional<ViewOptions> o = ViewOptions::parse({QStringLiteral("f.CSV")}, {}, true, &error);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->settings.unit, DisplayUnit::Currency);
    EXPECT_EQ(o->settings.costText, QStringLiteral("0.25"));
    EXPECT_EQ(o->settings.fontName, QStringLiteral("Liberation Serif"));
    EXPECT_DOUBLE_EQ(o->settings.fontSize, 9.5);
    EXPECT_EQ(o->view, ViewButton::Totals);

    // Options win over the stored values: unit 1 over 3 and cost 2 over 0.25. The view name is
    // accepted with a capital letter.
    o = ViewOptions::parse({QStringLiteral("f.CSV"), QStringLiteral("--unit"), QStringLiteral("1"), QStringLiteral("--cost"),
                            QStringLiteral("2"), QStringLiteral("--view"), QStringLiteral("Daily")},
                           {}, true, &error);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->settings.unit, DisplayUnit::ApparentPower);
    EXPECT_EQ(o->settings.costText, QStringLiteral("2"));
    EXPECT_EQ(o->view, ViewButton::Daily);
    // With false as the third argument, --view makes the parse fail and no options come back.
    EXPECT_FALSE(ViewOptions::parse({QStringLiteral("f.CSV"), QStringLiteral("--view"), QStringLiteral("daily")}, {}, false,
                                    &error));

    storeSetting(Setting::Units, QStringLiteral("7")); // selects nothing: the first unit stays
    forgetSetting(Setting::FontSize);
    o = ViewOptions::parse({QStringLiteral("f.CSV")}, {}, true, &error);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->settings.unit, DisplayUnit::Current);
    EXPECT_DOUBLE_EQ(o->settings.fontSize, 12);

    // A font the settings panel cannot set is the default one, as in the window.
    storeSetting(Setting::FontSize, QStringLiteral("445"));
    storeSetting(Setting::FontName, QString(100'000, QLatin1Char('N')));
    o = ViewOptions::parse({QStringLiteral("f.CSV")}, {}, true, &error);
    ASSERT_TRUE(o);
    EXPECT_DOUBLE_EQ(o->settings.fontSize, 12);
    EXPECT_EQ(o->settings.fontName, QStringLiteral("Arial"));
    // Stored settings outlive the parsed options, so they are cleared to keep them out of other
    // tests.
    clearSettings();
}

}
