// Downloads through the real transports at the logger's pace: RS-232 from orva-logger-sim on a
// pseudo-terminal at 9600 baud, and a full download over the simulated USB logger. Each
// reports its time as a ratio to the limit the line or the logger sets.
#include "WriteWatchHid.h"
#include "cli/HeadlessDownload.h"
#include "link/LoggerLink.h"
#include "link/QtSerialPorts.h"
#include "link/QueueDrain.h"
#include "link/hid/SimulatedHidLibrary.h"
#include "views/DownloadCompletion.h"
#include "views/EditorRows.h"
#include "views/ViewSettings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

// One download of what startDownload queues, from the first question to the written file.
double timedDownload(LoggerLink& link, bool full, const QString& path, int expectedBlocks, benchmark::State& state,
                     int limitMs = 120000)
{
    QElapsedTimer timer;
    timer.start();
    const int queued = link.startDownload(path, full);
    if (queued != expectedBlocks) {
        state.SkipWithError("unexpected number of blocks queued");
        return 0;
    }
    if (!QueueDrain::run(link, limitMs)) {
        state.SkipWithError("the download did not finish");
        return 0;
    }
    EditorRows rows;
    const auto written = DownloadCompletion::finish(link, rows, ViewSettings{});
    if (!written || !written->ok)
        state.SkipWithError("the file was not written");
    return timer.nsecsElapsed() / 1e9;
}

void reportRatio(benchmark::State& state, double total, double limitSeconds)
{
    const double mean = total / double(state.iterations());
    state.counters["seconds"] = mean;
    state.counters["limit_s"] = limitSeconds;
    state.counters["ratio"] = mean / limitSeconds;
}

// The clean download's mean time, for the ratio of the runs with faults after it.
double cleanRs232Seconds = 0;

// The faults of orva-logger-sim that a run of Rs232Download100Blocks meets, by its argument.
const QStringList kRs232Faults[] = {
    {},                                                        // 0: a clean line
    {"--duplicate", "20"},                                     // 1: one answer in 20 sent twice
    {"--late", "8", "--drop", "11", "--bit-errors", "13"},     // 2: late, lost and corrupted answers
};

// 100 blocks of 8 + 71 bytes at 10 bits a byte and 9600 baud, plus 10 ms per answer. The
// argument picks the faults (kRs232Faults); a run with faults also reports its time as a
// ratio to the clean run before it.
void Rs232Download100Blocks(benchmark::State& state)
{
    // 10 ports over 157 hours fill the memory up to 6792: a normal download asks 100 blocks.
    QProcess sim;
    QStringList args{"--seed", "5", "--ports", "10", "--hours", "157", "--pace-baud", "9600", "--delay", "10"};
    args << kRs232Faults[state.range(0)];
    sim.start(QStringLiteral(ORVA_BINARY_DIR "/tools/logger-sim/orva-logger-sim"), args);
    if (!sim.waitForReadyRead(10000)) {
        state.SkipWithError("orva-logger-sim did not start");
        return;
    }
    const QString device = QString::fromLocal8Bit(sim.readLine()).trimmed();
    QtSerialPorts ports({device});
    ports.scan(0);
    SystemClock clock;
    LoggerLink link(clock, nullptr, &ports);
    link.state().SerialLoggerSeen = true;
    link.SerialPortIndex = 1;
    link.AddStandardQuestions();
    if (!QueueDrain::run(link, 20000)) {
        state.SkipWithError("the standard poll did not finish");
        return;
    }
    QTemporaryDir dir;
    double total = 0;
    for (auto _ : state)
        total += timedDownload(link, false, dir.filePath("serial.CSV"), 100, state);
    reportRatio(state, total, 100 * (8 + 71) * 10 / 9600.0 + 100 * 0.010);
    const double mean = total / double(state.iterations());
    if (state.range(0) == 0)
        cleanRs232Seconds = mean;
    else if (cleanRs232Seconds > 0)
        state.counters["ratio_to_clean"] = mean / cleanRs232Seconds;
    sim.terminate();
    sim.waitForFinished();
}
BENCHMARK(Rs232Download100Blocks)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();

// The simulated USB logger answering each report after `delayMs`, connected, with its
// standard poll answered; when it was not within `pollMs`, `polled` is false and the
// benchmark is skipped with the reason. The faults apply from then on.
struct PolledUsbLogger {
    SimulatedHidLibrary hid;
    SystemClock clock;
    LoggerLink link{clock, &hid, nullptr};
    bool polled = false;

    PolledUsbLogger(benchmark::State& state, int delayMs, int pollMs, const SimFaults& faults = {})
    {
        hid.setResponseDelay(delayMs);
        link.ConnectHid();
        polled = QueueDrain::run(link, pollMs);
        if (!polled)
            state.SkipWithError("the standard poll did not finish");
        hid.setFaults(faults);
    }
};

// The blocks 0..lastBlock of the link's memory image that differ from the logger's memory.
int wrongBlocks(const LoggerLink& link, const LoggerModel& logger, int lastBlock)
{
    int wrong = 0;
    for (int b = 0; b <= lastBlock && b <= LoggerProtocol::kLastBlock; ++b)
        if (!std::equal(link.state().MemoryImage.begin() + 64 * b, link.state().MemoryImage.begin() + 64 * b + 64,
                        logger.memoryBlock(b).begin()))
            ++wrong;
    return wrong;
}

// The blocks a normal download asks: from 8 up to the one after the memory position.
int normalDownloadBlocks(const LoggerLink& link)
{
    return (link.state().IntValue(8) - 512) / 64 + 2;
}

// 1016 blocks, the logger answering each report after 1 ms: the floor is 1016 answer delays.
// Its memory is empty above its 150 blocks of records, so most answers equal the one before,
// which a copy of a report would too. The argument sends one answer in N twice (0: none).
void UsbFullDownload(benchmark::State& state)
{
    constexpr int kAnswerDelayMs = 1;
    SimFaults faults;
    faults.duplicate = int(state.range(0));
    PolledUsbLogger logger(state, kAnswerDelayMs, 10000, faults);
    if (!logger.polled)
        return;
    LoggerLink& link = logger.link;
    QTemporaryDir dir;
    double total = 0;
    for (auto _ : state)
        total += timedDownload(link, true, dir.filePath("usb.CSV"), 1016, state);
    reportRatio(state, total, 1016 * kAnswerDelayMs / 1000.0);
    state.counters["wrong_blocks"] = wrongBlocks(link, logger.hid.model(), LoggerProtocol::kLastBlock);
    link.DisconnectHid();
}
BENCHMARK(UsbFullDownload)->Arg(0)->Arg(3)->Unit(benchmark::kSecond)->Iterations(5)->UseRealTime();

// A logger that answers every report 1.5 s after it was asked: a normal download of the
// simulated logger (150 blocks), which must come out whole. Reports the time and the
// blocks that differ from the logger's memory (0).
void UsbDownloadLate1500ms(benchmark::State& state)
{
    PolledUsbLogger logger(state, 1500, 120000);
    if (!logger.polled)
        return;
    LoggerLink& link = logger.link;
    QTemporaryDir dir;
    double total = 0;
    const int blocks = normalDownloadBlocks(link);
    for (auto _ : state)
        total += timedDownload(link, false, dir.filePath("late.CSV"), blocks, state, blocks * 3000 + 60000);
    reportRatio(state, total, blocks * 1.5);
    state.counters["blocks"] = blocks;
    state.counters["wrong_blocks"] = wrongBlocks(link, logger.hid.model(), 7 + blocks);
    link.DisconnectHid();
}
BENCHMARK(UsbDownloadLate1500ms)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// The clean USB download's mean time, for what the losses of the runs after it cost.
double cleanUsbSeconds = 0;

// A normal download of the simulated logger (150 blocks, answers after 1 ms) that loses one
// answer in N (0: none). A lost answer is asked again after the answer wait; what each loss
// costs over the clean run is reported as seconds_per_loss.
void UsbDownloadLosses(benchmark::State& state)
{
    SimFaults faults;
    faults.drop = int(state.range(0));
    PolledUsbLogger logger(state, 1, 10000, faults);
    if (!logger.polled)
        return;
    LoggerLink& link = logger.link;
    QTemporaryDir dir;
    const int blocks = normalDownloadBlocks(link);
    const int droppedBefore = logger.hid.answersDropped();
    double total = 0;
    for (auto _ : state)
        total += timedDownload(link, false, dir.filePath("losses.CSV"), blocks, state, 600000);
    const double runs = double(state.iterations());
    const double losses = (logger.hid.answersDropped() - droppedBefore) / runs;
    const double mean = total / runs;
    state.counters["seconds"] = mean;
    state.counters["losses"] = losses;
    state.counters["wrong_blocks"] = wrongBlocks(link, logger.hid.model(), 7 + blocks);
    if (state.range(0) == 0)
        cleanUsbSeconds = mean;
    else if (cleanUsbSeconds > 0 && losses > 0)
        state.counters["seconds_per_loss"] = (mean - cleanUsbSeconds) / losses;
    link.DisconnectHid();
}
BENCHMARK(UsbDownloadLosses)->Arg(0)->Arg(15)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

// `orva download --demo`: from the command's start to the first question written to the
// logger (the time to the written file is reported as download_s).
void UsbDownloadFirstQuestion(benchmark::State& state)
{
    QTemporaryDir dir;
    double downloadSeconds = 0;
    for (auto _ : state) {
        WriteWatchHid hid;
        HeadlessDownload::Options options;
        options.transport = HeadlessDownload::Transport::Demo;
        options.outPath = dir.filePath("first.CSV");
        options.hid = &hid;
        QElapsedTimer timer;
        timer.start();
        hid.mark();
        HeadlessDownload job(options);
        const int code = job.run();
        downloadSeconds += timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(hid.firstWriteMs() / 1000.0);
        if (code != 0 || hid.firstWriteMs() < 0) {
            state.SkipWithError("the download failed");
            return;
        }
    }
    state.counters["download_s"] = downloadSeconds / double(state.iterations());
}
BENCHMARK(UsbDownloadFirstQuestion)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
