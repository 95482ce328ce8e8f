#include "app/Prompts.h"
#include "app/frmORVA.h"
#include "common/SettingsSchema.h"
#include "common/SettingsStore.h"
#include "support/ThrowAwayHome.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <functional>
#include <memory>

// The window over a file location of many downloads: its start-up against an empty location,
// and how long the window thread stalls while the location changes under it.
namespace {

constexpr int kManyFiles = 50000;

QTemporaryDir* emptyLocation = nullptr;
QTemporaryDir* fullLocation = nullptr;

struct QuietPrompts : Prompts {
    void message(const QString&, const QString&) override {}
    bool askYesNo(const QString&, const QString&) override { return false; }
    void withdrawQuestion() override {}
    QString saveFileName(const QString&, const QString&) override { return {}; }
    bool chooseFont(QString&, double&) override { return false; }
};

void makeFiles(const QString& folder, int count)
{
    for (int i = 0; i < count; ++i)
        QFile(folder + QStringLiteral("/L%1-2026-03-02.CSV").arg(i, 6, 10, QLatin1Char('0'))).open(QIODevice::WriteOnly);
}

struct OpenWindow {
    QuietPrompts prompts;
    QTemporaryDir exeFolder;
    std::unique_ptr<frmORVA> window;

    // As the program starts: the window built and shown, and its first two renders (the fixed
    // entries, then the files).
    explicit OpenWindow(const QString& location)
    {
        SettingsStore().write(Setting::FileLocation, location);
        WindowOptions options;
        options.executableFolder = exeFolder.path();
        options.prompts = &prompts;
        options.startTimer = false;
        window = std::make_unique<frmORVA>(options);
        window->show();
        QApplication::processEvents();
        window->ShowData();
        window->ShowData();
    }
    // Until every file of the location is listed, with the timer's renders five times a
    // second; the longest stall of the window's event loop meanwhile.
    bool waitForList(int files, double* longestStallMs = nullptr)
    {
        const double longest = runLoop([&] { return window->listCount() >= files + 3; }, 60000);
        if (longestStallMs)
            *longestStallMs = longest;
        return window->listCount() >= files + 3;
    }
    // Runs the event loop with the timer's renders until done holds or ms have passed, and
    // gives the longest gap between two turns of the loop (as a 0-ms timer sees them).
    double runLoop(const std::function<bool()>& done, int ms, const std::function<void()>& everySecond = {})
    {
        QTimer turns, tick, second;
        QElapsedTimer sinceTurn;
        double longest = 0;
        sinceTurn.start();
        QObject::connect(&turns, &QTimer::timeout, [&] {
            longest = std::max(longest, double(sinceTurn.nsecsElapsed()) / 1e6);
            sinceTurn.restart();
        });
        QObject::connect(&tick, &QTimer::timeout, [&] { window->ShowData(); });
        turns.start(0);
        tick.start(200);
        if (everySecond) {
            QObject::connect(&second, &QTimer::timeout, everySecond);
            second.start(1000);
        }
        const QDeadlineTimer end(ms);
        while (!done() && !end.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        return longest;
    }
};

double startUpMs(const QString& location, int files, double* filledMs, double* longestStallMs)
{
    QElapsedTimer clock;
    clock.start();
    OpenWindow open(location);
    const double started = double(clock.nsecsElapsed()) / 1e6;
    open.waitForList(files, longestStallMs);
    *filledMs = double(clock.nsecsElapsed()) / 1e6;
    return started;
}

// Start-up with 50,000 files against an empty location, side by side: the window up and its
// first two renders done (ratio), until the list holds every file (filled_ms), and the longest
// stall of the window's loop while it fills (fill_longest_stall_ms).
void BM_StartUpManyFilesVsEmpty(benchmark::State& state)
{
    double empty = 0, many = 0, filled = 0, unused = 0, longestStall = 0;
    for (auto _ : state) {
        empty += startUpMs(emptyLocation->path(), 0, &unused, &unused);
        many += startUpMs(fullLocation->path(), kManyFiles, &filled, &longestStall);
    }
    const double n = double(state.iterations());
    state.counters["empty_ms"] = empty / n;
    state.counters["many_ms"] = many / n;
    state.counters["ratio"] = many / empty;
    state.counters["filled_ms"] = filled;
    state.counters["fill_longest_stall_ms"] = longestStall;
}
BENCHMARK(BM_StartUpManyFilesVsEmpty)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The live view as the timer renders it, five times a second for four seconds, while another
// program adds a file to the location every second: the longest gap between two turns of the
// window's event loop.
void BM_LongestStallWhileTheLocationChanges(benchmark::State& state)
{
    OpenWindow open(fullLocation->path());
    if (!open.waitForList(kManyFiles)) {
        state.SkipWithError("the list never filled");
        return;
    }
    int added = 0;
    double longest = 0;
    for (auto _ : state) {
        longest = open.runLoop([] { return false; }, 4000, [&] {
            QFile(fullLocation->filePath(QStringLiteral("added-%1.CSV").arg(added++))).open(QIODevice::WriteOnly);
        });
    }
    state.counters["longest_stall_ms"] = longest;
    state.counters["listed"] = open.window->listCount() - 3;
    for (int i = 0; i < added; ++i)
        QFile::remove(fullLocation->filePath(QStringLiteral("added-%1.CSV").arg(i)));
}
BENCHMARK(BM_LongestStallWhileTheLocationChanges)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}

int main(int argc, char** argv)
{
    QTemporaryDir home;
    useThrowAwayHome(home.path());
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("ORVA"));
    QCoreApplication::setApplicationName(QStringLiteral("ORVA"));
    QTemporaryDir empty, full;
    emptyLocation = &empty;
    fullLocation = &full;
    makeFiles(full.path(), kManyFiles);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
