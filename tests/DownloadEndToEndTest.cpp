#include "cli/HeadlessDownload.h"
#include "common/SettingsStore.h"
#include "support/StoredSettings.h"
#include "link/LoggerLink.h"
#include "link/Packets.h"
#include "link/QtSerialPorts.h"
#include "link/QueueDrain.h"
#include "link/hid/SimulatedHidLibrary.h"
#include "sim/LoggerModel.h"
#include "support/CapturedRun.h"
#include "support/DownloadFileMaker.h"
#include "support/LinkFakes.h"
#include "support/JobDeadline.h"
#include "support/PseudoTerminal.h"
#include "support/PumpUntil.h"
#include "support/StoredSettings.h"
#include "support/ViewFixture.h"
#include "views/DownloadCompletion.h"
#include "views/EditorRows.h"
#include "views/FileLoadStage.h"
#include "views/PortPass.h"
#include "views/UsageStage.h"
#include "views/ViewSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTemporaryFile>
#include <QTimer>
#include <cstdio>
#include <limits>
#include <gtest/gtest.h>
#include <unistd.h>

// The orva and orva-logger-sim binaries talking over a real pseudo-terminal, and orva over
// the simulated USB logger.

namespace {

const QString kOrva = QStringLiteral(ORVA_BINARY_DIR "/src/orva");
const QString kSim = QStringLiteral(ORVA_BINARY_DIR "/tools/logger-sim/orva-logger-sim");

struct Outcome {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Outcome runOrva(const QStringList& args, const QStringList& environment = {}, int timeoutMs = 60000)
{
    QProcess orva;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& setting : environment)
        env.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
    orva.setProcessEnvironment(env);
    orva.start(kOrva, args);
    Outcome outcome;
    if (!orva.waitForFinished(timeoutMs)) {
        orva.kill();
        orva.waitForFinished();
        outcome.err = "timed out";
        return outcome;
    }
    outcome.exitCode = orva.exitStatus() == QProcess::NormalExit ? orva.exitCode() : -1;
    outcome.out = orva.readAllStandardOutput();
    outcome.err = orva.readAllStandardError();
    return outcome;
}

// A running orva-logger-sim; stopped (SIGTERM) when it goes out of scope or by stop().
class SimulatedLogger {
public:
    explicit SimulatedLogger(const QStringList& args)
    {
        process.start(kSim, args);
        if (process.waitForStarted() && process.waitForReadyRead(10000))
            path = QString::fromLocal8Bit(process.readLine()).trimmed();
    }
    ~SimulatedLogger() { stop(); }
    QString devicePath() const { return path; }
    // Its closing line of counts, e.g. "requests 40 answers 38 dropped 2 ...".
    QString stop()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(5000)) {
                process.kill();
                process.waitForFinished();
            }
            stats = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        }
        return stats;
    }
    static int count(const QString& stats, const QString& name)
    {
        const QStringList words = stats.split(QLatin1Char(' '));
        const qsizetype at = words.indexOf(name);
        return at >= 0 && at + 1 < words.size() ? words[at + 1].toInt() : -1;
    }

private:
    QProcess process;
    QString path;
    QString stats;
};

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The memory image a download file should hold: the logger's blocks that were asked, zeros
// everywhere else.
std::array<uint8_t, LoggerProtocol::kMemorySize> expectedImage(const LoggerModel& logger, int lastHeaderBlock,
                                                            int firstBlock, int lastBlock)
{
    std::array<uint8_t, LoggerProtocol::kMemorySize> image{};
    auto copyBlocks = [&](int from, int to) {
        for (int b = from; b <= to && b < 1024; ++b)
            std::copy_n(logger.memory().begin() + 64 * b, 64, image.begin() + 64 * b);
    };
    copyBlocks(0, lastHeaderBlock);
    copyBlocks(firstBlock, lastBlock);
    return image;
}

int firstDifferingBlock(const std::array<uint8_t, LoggerProtocol::kMemorySize>& a,
                        const std::array<uint8_t, LoggerProtocol::kMemorySize>& b)
{
    for (int i = 0; i < LoggerProtocol::kMemorySize; ++i)
        if (a[size_t(i)] != b[size_t(i)])
            return i / 64;
    return -1;
}

// Everything of the file but field 3 of the "Device" line, the logger's running clock.
QByteArray withoutClock(QByteArray file)
{
    const qsizetype end = file.indexOf("\r\n");
    QList<QByteArray> fields = file.left(end).split(',');
    if (fields.size() > 3)
        fields[3] = "clock";
    return fields.join(',') + file.mid(end);
}

class DownloadEndToEnd : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString out(const QString& name) const { return dir.filePath(name); }
};

// A small logger keeps the runs short: 27 blocks of records. It does not announce itself
// (the download asks it at once), so that the same answers meet the same faults every run.
const LoggerModel::Shape kSerialShape{4, 10, 40};
const QStringList kSerialShapeArgs{"--seed", "4", "--ports", "10", "--hours", "40", "--announce", "0"};

}

TEST_F(DownloadEndToEnd, SerialDownloadHoldsTheLoggersMemory)
{
    SimulatedLogger sim(kSerialShapeArgs);
    ASSERT_FALSE(sim.devicePath().isEmpty());
    const Outcome run = runOrva({"download", "--serial", sim.devicePath(), out("a.CSV")});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_EQ(run.out.trimmed(), out("a.CSV").toLocal8Bit());

    const LoggerModel logger = LoggerModel::generate(kSerialShape);
    const LoggerModel file = LoggerModel::fromDownloadText(readAll(out("a.CSV")));
    const int lastBlock = (logger.memoryPosition() - 512) / 64 + 1 + 8;
    // An RS-232 poll reads header blocks 0..2.
    EXPECT_EQ(firstDifferingBlock(file.memory(), expectedImage(logger, 2, 8, lastBlock)), -1);
    for (int k : {0, 2, 8, 10, 12, 14})
        EXPECT_EQ(file.infoWord(k), logger.infoWord(k)) << "device word " << k;
    // Information answers 0 and 1 carry ports 1..14; the others stay 0.
    for (int i = 0; i < 30; ++i) {
        const int expected = i < 14 ? logger.infoWord(16 + 8 * i) : 0;
        EXPECT_EQ(file.infoWord(16 + 8 * i), expected) << "port " << i + 1;
    }
    const QByteArray progress = QByteArray("blocks ") + QByteArray::number(lastBlock - 7) + " of ";
    EXPECT_TRUE(run.err.contains(progress + QByteArray::number(lastBlock - 7))) << run.err.constData();
    // Header blocks 3..7 are not polled over RS-232: their zero bytes are no names to write.
    const QByteArray text = readAll(out("a.CSV"));
    EXPECT_FALSE(text.contains('\0'));
    // The RS-232 live table has 10 rows: the ports beyond carry only the sensor word of the
    // information answer, as the window writes them.
    EXPECT_TRUE(text.contains("\r\nPort30,,0,,,0,00000\r\n")) << text.left(2000).constData();
    const QByteArray port11 = "\r\nPort11,,0,,," + QByteArray::number(logger.infoWord(16 + 8 * 10)) + ",00000\r\n";
    EXPECT_TRUE(text.contains(port11)) << port11.constData();
    EXPECT_TRUE(text.contains("\r\nPort10,")) << "port 10 has its row";
}

TEST_F(DownloadEndToEnd, BitErrorsAndDroppedAnswersGiveTheSameFile)
{
    QByteArray clean;
    {
        SimulatedLogger sim(kSerialShapeArgs);
        ASSERT_EQ(runOrva({"download", "--serial", sim.devicePath(), out("clean.CSV")}).exitCode, 0);
        clean = withoutClock(readAll(out("clean.CSV")));
    }
    struct Case {
        const char* option;
        const char* counted;
    };
    for (const Case& c : {Case{"--bit-errors", "corrupted"}, Case{"--drop", "dropped"}}) {
        SimulatedLogger sim(kSerialShapeArgs + QStringList{c.option, "20"});
        const QString path = out(QStringLiteral("faulty%1.CSV").arg(QLatin1String(c.counted)));
        const Outcome run = runOrva({"download", "--serial", sim.devicePath(), path});
        ASSERT_EQ(run.exitCode, 0) << c.option << ": " << run.err.constData();
        EXPECT_EQ(withoutClock(readAll(path)), clean) << c.option;
        const QString stats = sim.stop();
        EXPECT_GE(SimulatedLogger::count(stats, QString::fromLatin1(c.counted)), 1)
            << c.option << " should have spoiled an answer: " << stats.toStdString();
    }
}

TEST_F(DownloadEndToEnd, DemoDownloadOverTheSimulatedUsbLogger)
{
    const Outcome run = runOrva({"download", "--demo", out("demo.CSV")}, {"ORVA_SIM_SPEED=0"});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    const LoggerModel logger = LoggerModel::demo();
    const LoggerModel file = LoggerModel::fromDownloadText(readAll(out("demo.CSV")));
    const int lastBlock = (logger.memoryPosition() - 512) / 64 + 1 + 8;
    // A USB poll reads header blocks 0..7 and all four information answers.
    EXPECT_EQ(firstDifferingBlock(file.memory(), expectedImage(logger, 7, 8, lastBlock)), -1);
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(file.infoWord(16 + 8 * i), logger.infoWord(16 + 8 * i)) << "port " << i + 1;
        EXPECT_EQ(file.infoWord(20 + 8 * i), logger.infoWord(20 + 8 * i)) << "port " << i + 1;
        EXPECT_EQ(file.infoWord(22 + 8 * i), logger.infoWord(22 + 8 * i)) << "port " << i + 1;
    }
    // The port lines carry the names from the logger's memory and the default voltage and
    // power factor.
    const QByteArray text = readAll(out("demo.CSV"));
    const QByteArray name = QByteArray(reinterpret_cast<const char*>(logger.memory().data()) + 34, 10).trimmed();
    const QByteArray port1 = text.mid(text.indexOf("Port01,"), text.indexOf("\r\n", text.indexOf("Port01,")) - text.indexOf("Port01,"));
    EXPECT_TRUE(port1.startsWith("Port01," + name + ",")) << port1.constData();
    EXPECT_TRUE(port1.contains(",230,1.0,")) << port1.constData();
}

// orva download over an old file takes the old file's side file away, as the window does: the
// views would show the old edits over the logger's names, volts and power factors.
TEST_F(DownloadEndToEnd, ADownloadOverAnOldFileDropsItsSideFile)
{
    for (const char* name : {"old.CSV", "old.txt"}) {
        QFile old(out(name));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
    }
    const Outcome run = runOrva({"download", "--demo", out("old.CSV")}, {"ORVA_SIM_SPEED=0"});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_TRUE(readAll(out("old.CSV")).startsWith("Device,"));
    EXPECT_FALSE(QFile::exists(out("old.txt")));
}

// Stored defaults that are no usable figure (another program's text, a negative power factor)
// do not reach the download file: its port lines carry the built-in 230 and 1.0 instead.
TEST_F(DownloadEndToEnd, StoredDefaultsThatAreNoUsableFigureGiveTheBuiltInOnes)
{
    struct Case {
        const char* volt;
        const char* pf;
        QByteArray fields;
    };
    const Case cases[] = {{"abc", "-3", ",230,1.0,"}, {"0", "1.5", ",230,1.0,"}, {"240", "0.9", ",240,0.9,"}};
    for (const Case& c : cases) {
        storeSetting(Setting::VoltDefault, c.volt);
        storeSetting(Setting::PFDefault, c.pf);
        SimulatedHidLibrary hid(LoggerModel::generate(kSerialShape));
        HeadlessDownload::Options options;
        options.transport = HeadlessDownload::Transport::Usb;
        options.outPath = out(QStringLiteral("defaults-%1.CSV").arg(c.volt));
        options.hid = &hid;
        HeadlessDownload job(options);
        ASSERT_EQ(runWithDeadline(job), 0) << c.volt;
        const QByteArray text = readAll(options.outPath);
        const qsizetype at = text.indexOf("Port01,");
        const QByteArray port1 = text.mid(at, text.indexOf("\r\n", at) - at);
        EXPECT_TRUE(port1.contains(c.fields)) << c.volt << " " << c.pf << ": " << port1.constData();
    }
    clearSettings();
}

// A logger whose memory position lies below the first data block has no block to ask: the
// download asks its information words, writes the file and succeeds.
TEST_F(DownloadEndToEnd, ALoggerWithNoDataBlockToAskIsDownloaded)
{
    struct Case {
        int position;
        int blocks;
    };
    for (const Case& c : {Case{1, 0}, Case{300, 0}, Case{447, 0}, Case{448, 1}}) {
        SCOPED_TRACE(c.position);
        LoggerModel model = LoggerModel::generate({4, 3, 0});
        model.setInfoWord(8, c.position);
        SimulatedHidLibrary hid(model);
        HeadlessDownload::Options options;
        options.transport = HeadlessDownload::Transport::Usb;
        options.outPath = out(QStringLiteral("empty-%1.CSV").arg(c.position));
        options.hid = &hid;
        HeadlessDownload job(options);
        const CapturedRun run = CapturedRun::of([&] { return runWithDeadline(job, 20000); });
        EXPECT_EQ(run.code, 0) << run.err.constData();
        EXPECT_TRUE(run.err.contains(", " + QByteArray::number(c.blocks) + " blocks\n")) << run.err.constData();
        const LoggerModel file = LoggerModel::fromDownloadText(readAll(options.outPath));
        EXPECT_EQ(file.memoryPosition(), c.position);
    }
}

// Over USB the job's questions do not wait for its tick: the logger is asked as soon as it is
// found, and the download follows the poll's answers. With a tick that never comes the file
// is written all the same.
TEST_F(DownloadEndToEnd, AUsbDownloadIsAskedWithoutWaitingForATick)
{
    SimulatedHidLibrary hid(LoggerModel::generate({4, 3, 0}));
    HeadlessDownload::Options options;
    options.transport = HeadlessDownload::Transport::Usb;
    options.outPath = out(QStringLiteral("untimed.CSV"));
    options.hid = &hid;
    options.tickMs = std::numeric_limits<int>::max();
    HeadlessDownload job(options);
    const CapturedRun run = CapturedRun::of([&] { return runWithDeadline(job, 10000); });
    EXPECT_EQ(run.code, 0) << run.err.constData();
    EXPECT_TRUE(QFile::exists(options.outPath));
}

// Six weeks of records: the Weekday chart has a group of bars for each week.
TEST_F(DownloadEndToEnd, DemoDownloadFillsTheWeekdayChartWithSeveralWeeks)
{
    ASSERT_EQ(runOrva({"download", "--demo", out("weeks.CSV")}, {"ORVA_SIM_SPEED=0"}).exitCode, 0);
    ViewFixture v;
    v.ctx.fileLocation = QFileInfo(out("weeks.CSV")).absolutePath();
    v.ctx.fileName = QStringLiteral("weeks.CSV");
    v.prepare();
    ASSERT_TRUE(FileLoadStage::run(v.ctx));
    UsageStage::run(v.ctx);
    for (int p = 1; p <= 30; ++p)
        v.editors.ChkUse[size_t(p)].checked = v.file.Ports[size_t(p)].InUse != 0;
    PortPass::run(v.ctx);
    EXPECT_GE(v.file.WeekCount, 6);
    for (int weekday = 1; weekday <= 7; ++weekday)
        for (int week = 2; week <= 6; ++week)
            EXPECT_GT(v.file.DayTotals[size_t(weekday)][size_t(week)], 0) << weekday << " " << week;
}

TEST_F(DownloadEndToEnd, FullDownloadAsksEveryBlockAboveTheHeader)
{
    const Outcome run = runOrva({"download", "--demo", "--full", out("full.CSV")});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_TRUE(run.err.contains("1016 blocks")) << run.err.constData();
    EXPECT_TRUE(run.err.contains("blocks 1016 of 1016")) << run.err.constData();
}

TEST_F(DownloadEndToEnd, BadArgumentsExitWithTwo)
{
    const QStringList cases[] = {
        {},
        {"--demo"},
        {"--serial"},
        {"--usb", "--demo", "x.CSV"},
        {"--demo", "a.CSV", "b.CSV"},
        {"--demo", "--fast", "a.CSV"},
    };
    for (const QStringList& args : cases) {
        const Outcome run = runOrva(QStringList{"download"} + args);
        EXPECT_EQ(run.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains("usage:")) << args.join(' ').toStdString();
    }
}

TEST_F(DownloadEndToEnd, APortThatCannotBeOpenedIsNamed)
{
    const Outcome run = runOrva({"download", "--serial", "/nonexistent/ttyX", out("none.CSV")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("/nonexistent/ttyX")) << run.err.constData();
    EXPECT_FALSE(QFile::exists(out("none.CSV")));
}

TEST_F(DownloadEndToEnd, AnUnwritableOutputIsNamedBeforeTheDownload)
{
    const QString folder = out("folder.CSV");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString nowhere = out("no/such/folder/x.CSV");
    for (const auto& [path, reason] : {std::pair{folder, "it is a folder"}, std::pair{nowhere, "No such file or directory"}}) {
        const Outcome run = runOrva({"download", "--demo", path});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains(("cannot write " + path + ": " + reason).toLocal8Bit())) << run.err.constData();
        EXPECT_FALSE(run.err.contains("blocks")) << "refused before the logger is asked";
    }
}

// The no-answer time is shortened for the test; it is 10 seconds unless told otherwise.
TEST_F(DownloadEndToEnd, ALoggerThatNeverAnswersFailsAfterTheNoAnswerTime)
{
    PseudoTerminal silent;
    struct Case {
        QStringList transport;
        QByteArray message;
    };
    const Case cases[] = {
        {{"--serial", silent.slavePath()}, "no answer from the logger on serial port " + silent.slavePath().toLocal8Bit() + " for 0.6 seconds"},
        {{"--usb"}, "no USB logger found within 0.6 seconds (orva ports lists what is attached; orva download --demo "
                    "tries the demo logger)"}, // no logger on a test machine
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.transport.join(' ').toStdString());
        const Outcome run = runOrva(QStringList{"download"} + c.transport + QStringList{out("silent.CSV")},
                                    {"ORVA_NO_ANSWER_MS=600"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.constData();
        EXPECT_FALSE(QFile::exists(out("silent.CSV")));
    }
}

// The no-answer time runs whatever the link does: a link that drops its questions unanswered,
// before or after the first went out, leaves no question out to wait for, and the job still
// ends after that time instead of waiting for ever.
TEST(DownloadCommandNoAnswer, AQueueEmptiedWithoutAnAnswerEndsTheJob)
{
    constexpr HidHandle kLogger = 3;
    for (const bool askedFirst : {false, true}) {
        SCOPED_TRACE(askedFirst ? "after the first question went out" : "before any question went out");
        FakeHid hid; // a logger that never answers
        hid.devices[kLogger] = LoggerProtocol::kUsbIds[0];
        QTemporaryDir folder;
        HeadlessDownload::Options options;
        options.transport = HeadlessDownload::Transport::Usb;
        options.outPath = folder.filePath("dropped.CSV");
        options.hid = &hid;
        options.noAnswerMs = 500;
        HeadlessDownload job(options);
        QTimer::singleShot(0, [&] {
            hid.notifications.plugged(kLogger);
            LoggerLink& link = *job.linkInUse();
            if (askedFirst)
                link.AskNextQuestion();
            link.emptyQueue();
        });
        const CapturedRun run = CapturedRun::of([&] { return runWithDeadline(job, 10000); });
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.err.toStdString(), "orva download: no answer from the logger on USB for 0.5 seconds\n");
        EXPECT_FALSE(QFile::exists(options.outPath));
    }
}

TEST_F(DownloadEndToEnd, PortsListsTheInventoryAndTheSimulatedLogger)
{
    PseudoTerminal terminal;
    const Outcome run = runOrva({"ports"}, {"ORVA_SERIAL_PORTS=" + terminal.slavePath(), "ORVA_HID=sim"});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_TRUE(run.out.contains(terminal.slavePath().toLocal8Bit() + ": opened\n")) << run.out.constData();
    EXPECT_TRUE(run.out.contains("1781:07D0")) << run.out.constData();
    EXPECT_TRUE(run.out.endsWith("\nORVA looks for a logger on USB and RS-232.\n"
                                 "To try ORVA without a logger: orva --demo\n"))
        << run.out.constData();
}

// `orva ports` says where the window looks, from its stored "Enable" boxes.
TEST_F(DownloadEndToEnd, PortsSaysWhereTheWindowLooks)
{
    const QString config = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + "/ORVA/ORVA.conf";
    struct Case {
        const char* usb;
        const char* rs232;
        const char* line;
    };
    const Case cases[] = {
        {"0", "0", "USB and RS-232 are both switched off in Settings."},
        {"1", "0", "ORVA looks for a logger on USB; RS-232 is switched off in Settings."},
        {"0", "1", "ORVA looks for a logger on RS-232; USB is switched off in Settings."},
    };
    for (const Case& c : cases) {
        {
            QSettings settings(config, QSettings::IniFormat);
            settings.setValue("Settings/ScanUSB", c.usb);
            settings.setValue("Settings/ScanRS232", c.rs232);
        }
        const Outcome run = runOrva({"ports"}, {"ORVA_SERIAL_PORTS=", "ORVA_HID=sim"});
        EXPECT_EQ(run.exitCode, 0) << run.err.constData();
        EXPECT_TRUE(run.out.contains(QByteArray("\n") + c.line + "\n")) << run.out.constData();
    }
    QFile::remove(config);
}

// A PC scanning its ports only listens: the logger makes itself known with unasked
// information answers once the line has been quiet.
TEST_F(DownloadEndToEnd, TheSimulatorAnnouncesItselfToAListeningPort)
{
    SimulatedLogger sim({"--announce", "200"});
    QtSerialPorts ports({sim.devicePath()});
    QByteArray heard;
    ports.received = [&](int, const QByteArray& bytes) { heard += bytes; };
    ports.scan(0);
    ASSERT_TRUE(ports.isOpen(1));
    ASSERT_TRUE(pumpUntil([&] { return heard.size() >= 142; })) << heard.size();
    const QByteArray info0 = heard.left(71);
    const QByteArray info1 = heard.mid(71, 71);
    EXPECT_EQ(info0.left(5), QByteArray::fromHex("010342fa00"));
    EXPECT_EQ(info1.left(5), QByteArray::fromHex("010342fa01"));
    EXPECT_EQ(Packets::CalcCrc(info0), 0);
    EXPECT_EQ(Packets::CalcCrc(info1), 0);
}

// The simulator serves the memory of a download file; downloading it again gives it back.
// Its memory is full (position word 0), which only a full download fetches.
TEST_F(DownloadEndToEnd, TheSimulatorServesTheMemoryOfADownloadFile)
{
    const DownloadFileMaker maker = DownloadFileMaker::full30Ports();
    ASSERT_TRUE(DownloadFileMaker::write(out("image.CSV"), maker.memoryImageFile()));
    SimulatedLogger sim({"--image", out("image.CSV"), "--announce", "0"});
    const Outcome run = runOrva({"download", "--serial", sim.devicePath(), "--full", out("again.CSV")});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();

    const LoggerModel served = LoggerModel::fromDownloadText(readAll(out("image.CSV")));
    const LoggerModel file = LoggerModel::fromDownloadText(readAll(out("again.CSV")));
    EXPECT_EQ(firstDifferingBlock(file.memory(), expectedImage(served, 2, 8, 1023)), -1);
    for (int k : {0, 1, 3, 4, 5, 6, 7}) // word 2 is the running clock
        EXPECT_EQ(file.infoWord(2 * k), maker.device[size_t(k)]) << "device word " << k;
}

// ---- Faults, end to end through the download path ----------------------------------------
//
// Each case either gives the file a clean download gives (the logger's clock word aside) or
// fails with a message naming the port and saying why, before the run's deadline; it never
// reports success for a wrong file. A tiny logger (3 data blocks) keeps the slow cases short.

namespace {

const QStringList kTinyShapeArgs{"--seed", "4", "--ports", "10", "--hours", "2", "--announce", "0"};
const LoggerModel::Shape kTinyShape{4, 10, 2};

struct FaultCase {
    const char* name;
    QStringList faults;  // serial: options of orva-logger-sim; USB: SimFaults settings
    const char* failure; // what the command says when the download must fail; nullptr: it succeeds
};

// Said when a logger stops answering.
const char* const kNoAnswer = "no answer from the logger on ";
const char* const kRestarted = "Download failed: the logger restarted during the download";

std::string caseName(const ::testing::TestParamInfo<FaultCase>& info) { return info.param.name; }

// A short no-progress time for the cases that must fail; the slow loggers get the real one.
const QString kShortNoAnswerMs = QStringLiteral("2500");

class SerialFaults : public ::testing::TestWithParam<FaultCase> {
protected:
    QTemporaryDir dir;
};

TEST_P(SerialFaults, DownloadIsCompleteOrFailsClearly)
{
    const FaultCase& c = GetParam();
    const bool succeeds = c.failure == nullptr;
    QByteArray clean;
    {
        SimulatedLogger sim(kTinyShapeArgs);
        const Outcome run = runOrva({"download", "--serial", sim.devicePath(), dir.filePath("clean.CSV")});
        ASSERT_EQ(run.exitCode, 0) << run.err.constData() << sim.stop().toStdString();
        clean = withoutClock(readAll(dir.filePath("clean.CSV")));
    }
    SimulatedLogger sim(kTinyShapeArgs + c.faults);
    const QString path = dir.filePath("faulty.CSV");
    const QStringList environment = succeeds ? QStringList{} : QStringList{"ORVA_NO_ANSWER_MS=" + kShortNoAnswerMs};
    const Outcome run = runOrva({"download", "--serial", sim.devicePath(), path}, environment, 90000);
    const QString stats = sim.stop();
    if (succeeds) {
        ASSERT_EQ(run.exitCode, 0) << run.err.constData() << stats.toStdString();
        EXPECT_EQ(withoutClock(readAll(path)), clean);
    } else {
        EXPECT_EQ(run.exitCode, 1) << run.err.constData();
        EXPECT_TRUE(run.err.contains(c.failure)) << run.err.constData();
        EXPECT_TRUE(run.err.contains("serial port " + sim.devicePath().toLocal8Bit())) << run.err.constData();
        EXPECT_FALSE(QFile::exists(path));
    }
    // The fault was made: the simulator counts what it spoiled.
    const QString counted = c.faults.first().mid(2);
    const QHash<QString, QString> counters = {{"delay", "answers"},         {"duplicate", "duplicated"},
                                              {"false-start", "false-starts"}, {"drop", "dropped"},
                                              {"cut-after", "unheard"},      {"silent-after", "unheard"},
                                              {"late", "late"},              {"restart-after", "restarts"}};
    EXPECT_GE(SimulatedLogger::count(stats, counters.value(counted)), 1) << stats.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Table, SerialFaults,
    ::testing::Values(FaultCase{"Late500ms", {"--delay", "500"}, nullptr},
                      FaultCase{"Late1100ms", {"--delay", "1100"}, nullptr},
                      FaultCase{"Late1500ms", {"--delay", "1500"}, nullptr},
                      FaultCase{"Late3s", {"--delay", "3000"}, nullptr},
                      FaultCase{"OneInFiveLate", {"--late", "5"}, nullptr},
                      FaultCase{"OneInTenDuplicated", {"--duplicate", "10"}, nullptr},
                      FaultCase{"FalseStartBeforeOneInFive", {"--false-start", "5"}, nullptr},
                      FaultCase{"DroppedThenUnaskedFrames", {"--drop", "4", "--unasked", "400"}, nullptr},
                      FaultCase{"LineCutWhileAnnouncing", {"--cut-after", "7", "--unasked", "400"}, kNoAnswer},
                      FaultCase{"SilentMidDownload", {"--silent-after", "7"}, kNoAnswer},
                      // After the poll (6 answers), the opening information and block 8.
                      FaultCase{"RestartMidDownload", {"--restart-after", "8"}, kRestarted}),
    caseName);

// The simulated USB logger with faults, through the command's download run in this process.
class UsbFaults : public ::testing::TestWithParam<FaultCase> {
protected:
    QTemporaryDir dir;

    // The command's exit code; what it wrote to stderr goes to *err.
    // speed: simulated seconds per second that the logger lives on (0: it stays as it is).
    int download(const QStringList& faults, const QString& path, int noAnswerMs = 0, QByteArray* err = nullptr,
                 double speed = 0)
    {
        SimulatedHidLibrary logger(LoggerModel::generate(kTinyShape));
        logger.setSpeed(speed);
        QString error;
        const std::optional<SimFaults> parsed = SimFaults::parse(faults.join(','), &error);
        EXPECT_TRUE(parsed) << error.toStdString();
        if (parsed)
            logger.setFaults(*parsed);
        HeadlessDownload::Options options;
        options.transport = HeadlessDownload::Transport::Demo;
        options.hid = &logger;
        options.outPath = path;
        options.noAnswerMs = noAnswerMs;
        HeadlessDownload job(options);
        QTemporaryFile captured;
        EXPECT_TRUE(captured.open());
        std::fflush(stderr);
        const int saved = dup(2);
        dup2(captured.handle(), 2);
        // The slowest case waits a minute for its late answers.
        const int code = runWithDeadline(job, 120000);
        std::fflush(stderr);
        dup2(saved, 2);
        ::close(saved);
        captured.seek(0);
        const QByteArray text = captured.readAll();
        std::fputs(text.constData(), stderr);
        if (err)
            *err = text;
        return code;
    }
};

TEST_P(UsbFaults, DownloadIsCompleteOrFailsClearly)
{
    const FaultCase& c = GetParam();
    const bool succeeds = c.failure == nullptr;
    ASSERT_EQ(download({}, dir.filePath("clean.CSV")), 0);
    const QString path = dir.filePath("faulty.CSV");
    QByteArray err;
    const int code = download(c.faults, path, succeeds ? 0 : kShortNoAnswerMs.toInt(), &err);
    if (succeeds) {
        ASSERT_EQ(code, 0) << err.constData();
        EXPECT_EQ(withoutClock(readAll(path)), withoutClock(readAll(dir.filePath("clean.CSV"))));
    } else {
        EXPECT_EQ(code, 1);
        EXPECT_TRUE(err.contains(c.failure)) << err.constData();
        EXPECT_FALSE(err.contains("--demo")) << err.constData();
        EXPECT_FALSE(QFile::exists(path));
    }
}

// A logger that goes on logging while it is downloaded moves its memory position on: that is
// no restart, and the file is written, with the words of the end of the download.
TEST_F(UsbFaults, ALoggerThatGoesOnLoggingIsDownloaded)
{
    constexpr double kHoursPerSecond = 1000;
    const QString path = dir.filePath("living.CSV");
    QByteArray err;
    ASSERT_EQ(download({}, path, 0, &err, kHoursPerSecond * 3600), 0) << err.constData();
    const LoggerModel file = LoggerModel::fromDownloadText(readAll(path));
    EXPECT_GT(file.memoryPosition(), LoggerModel::generate(kTinyShape).memoryPosition());
}

// The set-clock report carries the stored display unit, as the window sends it.
TEST_F(UsbFaults, TheSetClockReportCarriesTheStoredUnit)
{
    const QString before = SettingsStore().read(Setting::Units);
    storeSetting(Setting::Units, "0");
    const auto restore = qScopeGuard([&] { storeSetting(Setting::Units, before); });
    SimulatedHidLibrary logger(LoggerModel::generate(kTinyShape));
    HeadlessDownload::Options options;
    options.transport = HeadlessDownload::Transport::Demo;
    options.hid = &logger;
    options.outPath = dir.filePath("unit.CSV");
    HeadlessDownload job(options);
    ASSERT_EQ(runWithDeadline(job), 0);
    EXPECT_EQ(logger.model().unitCode(), 1) << "Current";
}

// A download over the simulated USB logger, driven in this process as the window drives the
// link: the standard poll once it is plugged in, then the download, written by the download
// file writer when the queue drains. The file's text, or nothing when the download failed.
std::optional<QByteArray> usbDownloadHere(SimulatedHidLibrary& logger, const QString& path, bool full)
{
    SystemClock clock;
    LoggerLink link(clock, &logger, nullptr);
    bool failed = false;
    link.downloadFailed = [&](const QString&) { failed = true; };
    link.ConnectHid();
    const auto disconnect = qScopeGuard([&] { link.DisconnectHid(); });
    constexpr int kTickMs = 20;
    if (!pumpUntil([&] { return link.state().UsbLoggerPresent; }) || !QueueDrain::run(link, 20000, kTickMs))
        return std::nullopt;
    link.startDownload(path, full);
    if (!QueueDrain::run(link, 60000, kTickMs) || failed)
        return std::nullopt;
    const std::optional<DownloadFileWriter::Result> written = DownloadCompletion::finish(link, EditorRows{}, ViewSettings{});
    if (!written || !written->ok)
        return std::nullopt;
    return readAll(path);
}

// A logger that sends one answer in N twice sends the copy at once, equal to the report
// before it, and a fast logger's next answer follows within a millisecond or two; blocks may
// hold the same bytes too (this logger's information answers 2 and 3 and its last block are
// all zeros). Each run has faults of its own: every file is the clean one, or the download
// fails; none has a block shifted onto the next question.
TEST(UsbCopies, AnswersSentTwiceNeverShiftTheFile)
{
    QTemporaryDir dir;
    SimulatedHidLibrary cleanLogger(LoggerModel::generate(kTinyShape));
    const std::optional<QByteArray> clean = usbDownloadHere(cleanLogger, dir.filePath("clean.CSV"), false);
    ASSERT_TRUE(clean);
    constexpr uint32_t kRuns = 50;
    for (const char* faults : {"duplicate=3", "duplicate=10", "delay=2,duplicate=3"}) {
        SCOPED_TRACE(faults);
        int wrong = 0;
        int failed = 0;
        int duplicated = 0;
        for (uint32_t seed = 1; seed <= kRuns; ++seed) {
            SimulatedHidLibrary logger(LoggerModel::generate(kTinyShape));
            logger.setFaults(*SimFaults::parse(QLatin1String(faults), nullptr));
            logger.setFaultSeed(seed);
            const std::optional<QByteArray> file = usbDownloadHere(logger, dir.filePath("copies.CSV"), false);
            duplicated += logger.answersDuplicated();
            if (file)
                wrong += withoutClock(*file) == withoutClock(*clean) ? 0 : 1;
            else
                ++failed;
        }
        EXPECT_EQ(wrong, 0) << "files with blocks of other questions, of " << kRuns << " (" << failed << " failed)";
        EXPECT_GE(duplicated, int(kRuns)) << "the logger sent answers twice";
    }
}

// The last block holds the last 7 records of a full memory: a USB download keeps them, as
// the RS-232 download does.
TEST(UsbCopies, AFullMemoryKeepsItsLastBlock)
{
    QTemporaryDir dir;
    const QByteArray image = DownloadFileMaker::full30Ports().memoryImageFile();
    const LoggerModel served = LoggerModel::fromDownloadText(image);
    ASSERT_NE(served.memoryBlock(LoggerProtocol::kLastBlock), LoggerModel::Payload{}) << "records in the last block";
    SimulatedHidLibrary logger(served);
    logger.setResponseDelay(0);
    const std::optional<QByteArray> file = usbDownloadHere(logger, dir.filePath("full.CSV"), true);
    ASSERT_TRUE(file);
    EXPECT_EQ(firstDifferingBlock(LoggerModel::fromDownloadText(*file).memory(), served.memory()), -1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, UsbFaults,
    ::testing::Values(FaultCase{"Late500ms", {"delay=500"}, nullptr},
                      FaultCase{"Late1100ms", {"delay=1100"}, nullptr},
                      FaultCase{"Late1500ms", {"delay=1500"}, nullptr},
                      FaultCase{"Late3s", {"delay=3000"}, nullptr},
                      FaultCase{"OneInTenDuplicated", {"duplicate=10"}, nullptr},
                      FaultCase{"OneInFiveDropped", {"drop=5"}, nullptr},
                      // The poll is 13 questions, the download 3 blocks between two more.
                      FaultCase{"UnpluggedDuringThePoll", {"cut-after=5"},
                                "the USB logger was unplugged before the download began"},
                      FaultCase{"UnpluggedMidDownload", {"cut-after=15"},
                                "the simulated USB logger: Download failed: the USB logger was unplugged during the "
                                "download (1 of 3 blocks)"},
                      FaultCase{"SilentMidDownload", {"silent-after=15"}, "no answer from the logger on the simulated USB logger"},
                      FaultCase{"RestartMidDownload", {"restart-after=15"}, kRestarted}),
    caseName);

}
