// Rendering the file views into a 1920 x 1080 picture as the window renders a shown file
// again (resize, unit change, view buttons): the full 30-port file whose records cover all
// 2047 hours, a per-sample file of 50,000 lines and one of two samples 8,100 years apart. Also `orva render` and `orva print` of
// the Detail view as whole processes, and the PNG encoding of that render's picture alone.
#include "BenchFiles.h"
#include "BenchRender.h"
#include "cli/Commands.h"
#include "cli/PngOutput.h"
#include "files/LoadedFile.h"
#include "link/LoggerState.h"
#include "views/EditorRows.h"
#include "views/FileView.h"
#include "views/ImageTarget.h"
#include "views/LoadCache.h"
#include "views/RenderContext.h"
#include "views/RenderFrame.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <optional>

namespace {

QTemporaryDir* dataDir = nullptr;
QString fullFile;
QString perSampleFile;
QString centuriesFile;

// Every iteration is one render of the same shown file, as the window repeats it (with the
// window's load cache unless `firstShow`: then every render reads the file, as at its first showing).
void reRender(benchmark::State& state, ViewButton view, const QString& path, bool firstShow = false,
              std::optional<InstantRange> range = std::nullopt)
{
    const auto file = std::make_unique<LoadedFile>();
    LoadCache cache;
    EditorRows editors;
    LoggerState logger;
    ImageTarget picture(1920, 1080);
    for (auto _ : state) {
        RenderContext ctx(picture, editors, logger, *file);
        ctx.view = view;
        ctx.unit = DisplayUnit::Power;
        ctx.fileLocation = QFileInfo(path).path();
        ctx.fileName = QFileInfo(path).fileName();
        ctx.loadCache = firstShow ? nullptr : &cache;
        ctx.range = range;
        renderFullHd(picture, ctx);
        benchmark::DoNotOptimize(picture.image().constBits());
        if (ctx.noData)
            state.SkipWithError("the file held no data");
    }
}

void BM_RenderDetail(benchmark::State& state) { reRender(state, ViewButton::Detail, fullFile); }
// A zoom or pan step: three days of the full file, as the window redraws them.
void BM_RenderDetailZoomed(benchmark::State& state)
{
    const qint64 from = QDateTime(QDate(2011, 5, 20), QTime(0, 0)).toSecsSinceEpoch();
    reRender(state, ViewButton::Detail, fullFile, false, InstantRange{from, from + 3 * 24 * 3600});
}
void BM_RenderTotals(benchmark::State& state) { reRender(state, ViewButton::Totals, fullFile); }
void BM_RenderDaily(benchmark::State& state) { reRender(state, ViewButton::Daily, fullFile); }
void BM_RenderHourly(benchmark::State& state) { reRender(state, ViewButton::Hourly, fullFile); }
void BM_RenderWeekdays(benchmark::State& state) { reRender(state, ViewButton::Weekdays, fullFile); }
void BM_RenderPerSampleDetail(benchmark::State& state) { reRender(state, ViewButton::Detail, perSampleFile); }
void BM_RenderPerSampleTotals(benchmark::State& state) { reRender(state, ViewButton::Totals, perSampleFile); }
// The date labels of 2.9 million days: the summary's under the Detail view, the daily chart's.
void BM_RenderCenturiesDetail(benchmark::State& state) { reRender(state, ViewButton::Detail, centuriesFile); }
void BM_RenderCenturiesDaily(benchmark::State& state) { reRender(state, ViewButton::Daily, centuriesFile); }
void BM_FirstShowDetail(benchmark::State& state) { reRender(state, ViewButton::Detail, fullFile, true); }
void BM_FirstShowPerSampleDetail(benchmark::State& state) { reRender(state, ViewButton::Detail, perSampleFile, true); }

void runOrva(benchmark::State& state, const QStringList& args)
{
    for (auto _ : state) {
        QProcess process;
        process.setProcessEnvironment(BenchFiles::orvaEnvironment(dataDir->path()));
        process.start(BenchFiles::orvaProgram(), args);
        if (!process.waitForFinished(60000) || process.exitCode() != 0)
            state.SkipWithError("orva failed");
    }
}

// `orva render` as a whole process: start-up, loading, drawing and the PNG written.
void BM_RenderProcess(benchmark::State& state, const QString* path, const char* view)
{
    runOrva(state, {QStringLiteral("render"), *path, QStringLiteral("--view"), QString::fromLatin1(view),
                    QStringLiteral("--out"), dataDir->filePath(QStringLiteral("view.png"))});
}

// The PNG encoding alone of the tallest picture `orva render` makes: the full file's Detail view.
void BM_EncodeDetailPng(benchmark::State& state)
{
    const QString png = dataDir->filePath(QStringLiteral("detail-for-encoding.png"));
    const QImage picture = Commands::render({fullFile, QStringLiteral("--view"), QStringLiteral("detail"),
                                             QStringLiteral("--out"), png}) == 0 ? QImage(png) : QImage();
    if (picture.isNull()) {
        state.SkipWithError("orva render failed");
        return;
    }
    qsizetype bytes = 0;
    for (auto _ : state)
        bytes = PngOutput::encode(picture).size();
    state.counters["bytes"] = double(bytes);
    state.counters["rows"] = picture.height();
}

void BM_PrintDetailProcess(benchmark::State& state)
{
    runOrva(state, {QStringLiteral("print"), fullFile, QStringLiteral("--view"), QStringLiteral("detail"),
                    QStringLiteral("--pdf"), dataDir->filePath(QStringLiteral("detail.pdf"))});
}

BENCHMARK(BM_RenderDetail)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RenderDetailZoomed)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RenderTotals)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RenderDaily)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RenderHourly)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RenderWeekdays)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RenderPerSampleDetail)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RenderPerSampleTotals)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RenderCenturiesDetail)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RenderCenturiesDaily)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FirstShowDetail)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FirstShowPerSampleDetail)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_EncodeDetailPng)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK_CAPTURE(BM_RenderProcess, FullDetail, &fullFile, "detail")
    ->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK_CAPTURE(BM_RenderProcess, FullTotals, &fullFile, "totals")
    ->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK_CAPTURE(BM_RenderProcess, PerSampleDetail, &perSampleFile, "detail")
    ->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(BM_PrintDetailProcess)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true)->UseRealTime();

}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    dataDir = &dir;
    qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (dir.path() + "/cache").toLocal8Bit());
    QApplication app(argc, argv);
    fullFile = BenchFiles::worstFullFile(dir.path());
    perSampleFile = BenchFiles::perSampleFile(dir.path());
    centuriesFile = BenchFiles::centuriesFile(dir.path());
    if (fullFile.isEmpty() || perSampleFile.isEmpty() || centuriesFile.isEmpty())
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
