#include "BenchFiles.h"
#include "app/PictureWidget.h"
#include "files/LoadedFile.h"
#include "link/LoggerState.h"
#include "views/FileView.h"
#include "views/ImageTarget.h"
#include "views/LiveView.h"
#include "views/LoadCache.h"
#include "views/RenderContext.h"
#include "views/RenderFrame.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <unistd.h>

namespace {

void fillLogger(LoggerState& logger)
{
    logger.UsbLoggerPresent = true;
    auto setWord = [&](int k, int v) {
        logger.InfoBytes[size_t(k)] = uint8_t(v >> 8);
        logger.InfoBytes[size_t(k) + 1] = uint8_t(v);
    };
    setWord(0, 1234);
    setWord(8, 20000);
    setWord(10, 100);
    for (int row = 0; row < 30; ++row) {
        setWord(16 + 8 * row, 1000 + row);
        setWord(18 + 8 * row, 1500 * row);
        setWord(20 + 8 * row, row);
        setWord(22 + 8 * row, 123 * row);
        const QByteArray name = QByteArray("Port ") + QByteArray::number(row + 1);
        std::copy(name.begin(), name.end(), logger.MemoryImage.begin() + 34 + 16 * row);
    }
}

// One render of the USB live view as the timer does it five times a second: clear the
// picture, set up the frame, draw 30 rows.
void BM_UsbLiveView(benchmark::State& state)
{
    ImageTarget target(1920, 1080);
    EditorRows editors;
    auto logger = std::make_unique<LoggerState>();
    auto file = std::make_unique<LoadedFile>();
    fillLogger(*logger);
    RenderContext ctx(target, editors, *logger, *file);
    ctx.unit = DisplayUnit::Power;
    for (auto _ : state) {
        target.resetScale();
        target.clear();
        RenderFrame::prepare(ctx);
        LiveView::draw(ctx);
        benchmark::DoNotOptimize(target.image().constBits());
    }
}
BENCHMARK(BM_UsbLiveView)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The window's picture on screen: each iteration renders into it and shows the changes (the
// compare with what the screen shows, and the repaint of what differs). show_ms is the part
// after the render.
class ShownPicture {
public:
    ShownPicture() : widget(15, 1.0)
    {
        widget.setWidthTwips(1920 * 15);
        widget.setHeightTwips(1080 * 15);
        widget.show();
        QApplication::processEvents();
    }
    ImageTarget& target() { return widget.image(); }
    PictureWidget& picture() { return widget; }
    void show()
    {
        QElapsedTimer timer;
        timer.start();
        widget.showChanges();
        QApplication::processEvents();
        showNs += timer.nsecsElapsed();
    }
    void report(benchmark::State& state) const
    {
        state.counters["show_ms"] = benchmark::Counter(double(showNs) / 1e6, benchmark::Counter::kAvgIterations);
    }

private:
    PictureWidget widget;
    qint64 showNs = 0;
};

// The USB live view drawn again and shown, as the window does when the logger's answers
// change one row's current (`changing`) or when a render finds the same picture.
void BM_ShowLiveView(benchmark::State& state, bool changing)
{
    ShownPicture shown;
    EditorRows editors;
    auto logger = std::make_unique<LoggerState>();
    auto file = std::make_unique<LoadedFile>();
    fillLogger(*logger);
    RenderContext ctx(shown.target(), editors, *logger, *file);
    ctx.unit = DisplayUnit::Power;
    int step = 0;
    for (auto _ : state) {
        if (changing)
            logger->InfoBytes[size_t(16 + 8 * (step++ % 30) + 1)] ^= 0x40;
        shown.target().resetScale();
        shown.target().clear();
        RenderFrame::prepare(ctx);
        LiveView::draw(ctx);
        shown.show();
    }
    shown.report(state);
}
BENCHMARK_CAPTURE(BM_ShowLiveView, Unchanged, false)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_ShowLiveView, OneRowChanged, true)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A file view drawn again and shown, as at a window resize or a unit change: the Totals view
// of the full 30-port file (tall: the picture grows beyond the window), then the Detail
// view's graph alternating with it (most of the picture changes).
void BM_ShowFileView(benchmark::State& state, bool alternating)
{
    QTemporaryDir dir;
    const QString path = BenchFiles::worstFullFile(dir.path());
    if (path.isEmpty()) {
        state.SkipWithError("the file could not be written");
        return;
    }
    ShownPicture shown;
    const auto file = std::make_unique<LoadedFile>();
    LoadCache cache;
    EditorRows editors;
    LoggerState logger;
    int step = 0;
    for (auto _ : state) {
        RenderContext ctx(shown.target(), editors, logger, *file);
        ctx.view = alternating && step++ % 2 ? ViewButton::Detail : ViewButton::Totals;
        ctx.unit = DisplayUnit::Power;
        ctx.fileLocation = QFileInfo(path).path();
        ctx.fileName = QFileInfo(path).fileName();
        ctx.loadCache = &cache;
        ctx.windowInnerHeight = 1080 * 15;
        ctx.setPictureHeight = [&](double twips) { shown.picture().setHeightTwips(twips); };
        shown.target().resetScale();
        shown.target().clear();
        RenderFrame::prepare(ctx);
        FileView::render(ctx);
        shown.show();
        if (ctx.noData)
            state.SkipWithError("the file held no data");
    }
    shown.report(state);
}
BENCHMARK_CAPTURE(BM_ShowFileView, Again, false)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_ShowFileView, OtherView, true)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// User and system CPU time of a process so far, in clock ticks (fields 14 and 15 of its stat).
qint64 cpuTicks(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The name in parentheses may hold blanks: count the fields after its closing one.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return fields[11].toLongLong() + fields[12].toLongLong();
}

// The window at rest in the live view with the simulated USB logger attached: the share of
// one core `orva --demo` takes over 30 s, after 5 s to start and draw.
void BM_DemoIdleCpu(benchmark::State& state)
{
    QTemporaryDir home;
    for (auto _ : state) {
        QProcess orva;
        orva.setProcessEnvironment(BenchFiles::orvaEnvironment(home.path()));
        orva.start(BenchFiles::orvaProgram(), {QStringLiteral("--demo")});
        if (!orva.waitForStarted(10000)) {
            state.SkipWithError("orva --demo did not start");
            return;
        }
        QThread::sleep(5);
        const qint64 before = cpuTicks(orva.processId());
        QThread::sleep(30);
        const qint64 after = cpuTicks(orva.processId());
        orva.kill();
        orva.waitForFinished();
        if (before < 0 || after < 0) {
            state.SkipWithError("orva --demo ended early");
            return;
        }
        state.counters["core_percent"] = double(after - before) / double(sysconf(_SC_CLK_TCK)) / 30.0 * 100.0;
    }
}
BENCHMARK(BM_DemoIdleCpu)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
