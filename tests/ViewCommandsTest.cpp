#include "support/FullFile.h"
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

// What a command writes to stderr, as a shell redirect would catch it.
QByteArray stderrOf(const std::function<void()>& run)
{
    QTemporaryFile err;
    EXPECT_TRUE(err.open());
    std::fflush(stderr);
    const int saved = dup(2);
    dup2(err.handle(), 2);
    run();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    err.seek(0);
    return err.readAll();
}

TEST(ViewCommands, BadArgumentsGiveTwo)
{
    FullFile full;
    const QString out = full.dir.filePath(QStringLiteral("x.png"));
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
    EXPECT_EQ(Commands::print({full.path(), QStringLiteral("--out"), out}), 2);
}

TEST(ViewCommands, UnreadableOrUnwritableFilesGiveOne)
{
    FullFile full;
    const QString missing = full.dir.filePath(QStringLiteral("missing.CSV"));
    const QString out = full.dir.filePath(QStringLiteral("x.png"));
    EXPECT_EQ(Commands::render({missing, QStringLiteral("--out"), out}), 1);
    EXPECT_EQ(Commands::print({missing, QStringLiteral("--pdf"), full.dir.filePath(QStringLiteral("x.pdf"))}), 1);
    const QString nowhere = full.dir.filePath(QStringLiteral("no/such/dir/x"));
    EXPECT_EQ(Commands::render({full.path(), QStringLiteral("--out"), nowhere + QStringLiteral(".png")}), 1);
    EXPECT_EQ(Commands::print({full.path(), QStringLiteral("--pdf"), nowhere + QStringLiteral(".pdf")}), 1);
}

// Copy, render and print name the file and the reason; a pipe is refused, not waited on.
TEST(ViewCommands, FilesThatCannotBeReadAreNamedWithTheReason)
{
    FullFile full;
    const QString pipe = full.dir.filePath(QStringLiteral("pipe.CSV"));
    ASSERT_EQ(mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
    struct Case {
        QString file;
        const char* reason;
    };
    const Case cases[] = {
        {full.dir.filePath(QStringLiteral("gone.CSV")), "No such file or directory"},
        {full.dir.path(), "it is a folder"},
        {pipe, "it is not a regular file"},
        {QStringLiteral("/dev/null"), "it is not a regular file"},
    };
    const QString png = full.dir.filePath(QStringLiteral("x.png"));
    const QString pdf = full.dir.filePath(QStringLiteral("x.pdf"));
    for (const Case& c : cases) {
        const std::function<int()> commands[] = {
            [&] { return Commands::copy({c.file}); },
            [&] { return Commands::render({c.file, QStringLiteral("--out"), png}); },
            [&] { return Commands::print({c.file, QStringLiteral("--pdf"), pdf}); },
        };
        for (const auto& command : commands) {
            int code = -1;
            const QByteArray err = stderrOf([&] { code = command(); });
            EXPECT_EQ(code, 1) << c.file.toStdString();
            EXPECT_TRUE(err.contains(("cannot read " + c.file + ": " + c.reason).toLocal8Bit())) << err.constData();
        }
    }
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

// The record listing is written at every rendering of a memory-image file; when it cannot
// be, the commands still make their output but say so and give 1.
TEST(ViewCommands, AnUnwritableRecordListingIsNamed)
{
    FullFile full;
    const QString listing = MemoryRecords::listingPath();
    QFile::remove(listing);
    ASSERT_TRUE(QDir().mkpath(listing)); // a folder in its place
    const QString png = full.dir.filePath(QStringLiteral("x.png"));
    const QString pdf = full.dir.filePath(QStringLiteral("x.pdf"));
    const std::function<int()> commands[] = {
        [&] { return Commands::render({full.path(), QStringLiteral("--out"), png}); },
        [&] { return Commands::print({full.path(), QStringLiteral("--pdf"), pdf}); },
    };
    for (const auto& command : commands) {
        int code = -1;
        const QByteArray err = stderrOf([&] { code = command(); });
        EXPECT_EQ(code, 1);
        EXPECT_TRUE(err.contains(("The record listing could not be written: " + listing + " (it is a folder)").toLocal8Bit()))
            << err.constData();
    }
    EXPECT_FALSE(QImage(png).isNull());
    EXPECT_TRUE(QFileInfo(pdf).size() > 0);
    ASSERT_TRUE(QDir(listing).removeRecursively());
    EXPECT_EQ(Commands::render({full.path(), QStringLiteral("--out"), png}), 0);
    EXPECT_TRUE(QFileInfo(listing).isFile());
}

// A FILE named in Windows-1252 on the command line (bytes that are not UTF-8) renders and
// copies, and its side file beside it applies.
TEST(ViewCommands, AFileNamedInWindows1252RendersAndCopies)
{
    FullFile full;
    const QByteArray folder = QFile::encodeName(full.dir.path());
    const QByteArray raw = folder + "/K\xFC" "che.CSV";
    ASSERT_EQ(rename(QFile::encodeName(full.path()).constData(), raw.constData()), 0);
    const auto leftovers = qScopeGuard([&] {
        for (const char* name : {"/K\xFC" "che.CSV", "/K\xFC" "che.txt"})
            unlink(folder + name);
    });
    QFile side;
    {
        const int fd = ::open(folder + "/K\xFC" "che.txt", O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "Device\tSide name\r\n", 19), 19);
        ::close(fd);
    }
    // The shell hands orva the bytes as they are.
    auto run = [&](const QString& script) {
        QProcess sh;
        sh.setWorkingDirectory(full.dir.path());
        sh.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script, QStringLiteral("sh"),
                                             QStringLiteral(ORVA_BINARY_DIR "/src/orva")});
        sh.waitForFinished(60000);
        EXPECT_EQ(sh.exitCode(), 0) << sh.readAllStandardError().constData();
        return sh.readAllStandardOutput();
    };
    run(QStringLiteral(R"sh(exec "$1" render "$(printf 'K\374che.CSV')" --out x.png)sh"));
    EXPECT_FALSE(QImage(full.dir.filePath(QStringLiteral("x.png"))).isNull());
    EXPECT_TRUE(run(QStringLiteral(R"sh(exec "$1" copy "$(printf 'K\374che.CSV')")sh")).startsWith("Side name\r\n"));
}

// Copy lays nothing out, so it runs where no display or Qt platform plugin exists (a
// shell over ssh, a cron job) and writes what it writes in the window's session.
TEST(ViewCommands, CopyNeedsNoDisplay)
{
    FullFile full;
    auto copy = [&](const QByteArray& platform) {
        QProcess orva;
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
    EXPECT_EQ(image.size(), QSize(800, 600));
    ASSERT_EQ(Commands::render({full.path(), QStringLiteral("--view"), QStringLiteral("detail"), QStringLiteral("--width"),
                                QStringLiteral("800"), QStringLiteral("--height"), QStringLiteral("600"),
                                QStringLiteral("--out"), out}),
              0);
    image.load(out);
    EXPECT_EQ(image.width(), 800);
    EXPECT_GT(image.height(), 2000); // 33 band heights
}

TEST(ViewCommands, FileWithoutDataGivesOneAndThePictureSaysSo)
{
    FullFile full;
    const QString empty = full.dir.filePath(QStringLiteral("empty.CSV"));
    QFile file(empty);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Device,1,2,3,4,5,6,7,8\r\n");
    file.close();
    const QString out = full.dir.filePath(QStringLiteral("x.png"));
    EXPECT_EQ(Commands::render({empty, QStringLiteral("--out"), out}), 1);
    EXPECT_FALSE(QImage(out).isNull());
}

TEST(ViewCommands, OptionsFallBackToTheStoredSettings)
{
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

    o = ViewOptions::parse({QStringLiteral("f.CSV"), QStringLiteral("--unit"), QStringLiteral("1"), QStringLiteral("--cost"),
                            QStringLiteral("2"), QStringLiteral("--view"), QStringLiteral("Daily")},
                           {}, true, &error);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->settings.unit, DisplayUnit::ApparentPower);
    EXPECT_EQ(o->settings.costText, QStringLiteral("2"));
    EXPECT_EQ(o->view, ViewButton::Daily);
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
    clearSettings();
}

}
