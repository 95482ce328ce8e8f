// The waits a user meets at the window's start and at a download over USB, with the demo
// logger: from building the window to its live view drawn with the logger's data, and from
// the Download command to the first question it asks.
#include "WriteWatchHid.h"
#include "support/WindowFixture.h"

#include "link/QtSerialPorts.h"
#include "views/NavigationList.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

// The live view has been drawn from the poll's answers: drawing it takes the ports' serial
// numbers from the information answers into the logger state and their names from the
// memory blocks into the name boxes.
bool liveDataShown(frmORVA& window)
{
    if (window.LogList->currentRow() != NavigationList::kConnect)
        return false;
    for (int row = 0; row < 30; ++row)
        if (window.link().state().PortSerial[size_t(row)] != 0 && !window.editors.Inp[size_t(row)].text.trimmed().isEmpty())
            return true;
    return false;
}

// `orva --demo` as the program builds it (Timer1 running, the serial ports listed), offscreen.
// Reports ms and the Timer1 ticks that came before the data was shown.
void BM_WindowStartToLiveData(benchmark::State& state)
{
    double ticks = 0;
    for (auto _ : state) {
        QtSerialPorts serial;
        WindowFixture f;
        f.useHid<WriteWatchHid>();
        f.serial = &serial;
        f.runTimer = true;
        QElapsedTimer timer;
        timer.start();
        f.open(false);
        int timerTicks = 0;
        QObject::connect(f.window->Timer1, &QTimer::timeout, [&] { ++timerTicks; });
        f.window->show();
        const bool shown = pumpUntil([&] { return liveDataShown(*f.window); }, QDeadlineTimer(10000));
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        ticks += timerTicks;
        if (!shown) {
            state.SkipWithError("the live view never showed the logger's data");
            return;
        }
        f.window.reset();
    }
    state.counters["timer_ticks"] = ticks / double(state.iterations());
}
BENCHMARK(BM_WindowStartToLiveData)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

// The Download command of the polled window (a file name given, as the dialog would) to the
// first question of the download written to the logger.
void BM_WindowDownloadFirstQuestion(benchmark::State& state)
{
    QTemporaryDir folder;
    WindowFixture f;
    WriteWatchHid& hid = f.useHid<WriteWatchHid>();
    f.runTimer = true;
    f.open();
    if (!pumpUntil([&] { return liveDataShown(*f.window); }, QDeadlineTimer(10000))) {
        state.SkipWithError("the live view never showed the logger's data");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        f.prompts.fileName = QDir(folder.path()).filePath(QStringLiteral("D%1.CSV").arg(n++));
        hid.mark();
        f.window->downloadClicked();
        const bool asked = pumpUntil([&] { return hid.firstWriteMs() >= 0; }, QDeadlineTimer(10000));
        state.SetIterationTime(hid.firstWriteMs() / 1000.0);
        if (!asked) {
            state.SkipWithError("the download asked nothing");
            return;
        }
        // The next download begins once this one has been written.
        if (!pumpUntil([&] { return !f.window->link().downloadPending(); }, QDeadlineTimer(60000))) {
            state.SkipWithError("the download did not end");
            return;
        }
    }
}
BENCHMARK(BM_WindowDownloadFirstQuestion)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Settings, daily logs and the file location of a home of the run's own.
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + QStringLiteral("/data")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home.path() + QStringLiteral("/cache")));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
