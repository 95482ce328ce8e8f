// Rendering the file views of a full 30-port download file (2047 logged hours) into a
// 1920 x 1080 picture, loading included, and `orva print` of the Detail view as a process.
#include "files/LoadedFile.h"
#include "link/LoggerState.h"
#include "views/EditorRows.h"
#include "views/FileView.h"
#include "views/ImageTarget.h"
#include "views/RenderContext.h"
#include "views/RenderFrame.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>

namespace {

QTemporaryDir* dataDir = nullptr;
const QString kName = QStringLiteral("full-30ports.CSV");

bool copyFullFile()
{
    QFile source(QStringLiteral(ORVA_TEST_DATA "/full-30ports.CSV"));
    QFile target(dataDir->filePath(kName));
    if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly))
        return false;
    target.write(source.readAll());
    target.close();
    if (!target.open(QIODevice::ReadWrite))
        return false;
    return target.setFileTime(QDateTime(QDate(2011, 6, 1), QTime(0, 20)), QFileDevice::FileModificationTime);
}

void renderView(benchmark::State& state, ViewButton view)
{
    const auto file = std::make_unique<LoadedFile>();
    EditorRows editors;
    LoggerState logger;
    ImageTarget picture(1920, 1080);
    for (auto _ : state) {
        RenderContext ctx(picture, editors, logger, *file);
        ctx.view = view;
        ctx.unit = 2;
        ctx.fileLocation = dataDir->path();
        ctx.fileName = kName;
        ctx.windowInnerHeight = 1080 * 15;
        ctx.setPictureHeight = [&](double twips) { picture.setSize(1920, int(std::lround(twips / 15))); };
        picture.setSize(1920, 1080);
        picture.resetScale();
        picture.clear();
        RenderFrame::prepare(ctx);
        FileView::render(ctx);
        benchmark::DoNotOptimize(picture.image().constBits());
        if (ctx.noData)
            state.SkipWithError("the file held no data");
    }
}

void BM_RenderDetail(benchmark::State& state) { renderView(state, ViewButton::Detail); }
void BM_RenderTotals(benchmark::State& state) { renderView(state, ViewButton::Totals); }
void BM_RenderDaily(benchmark::State& state) { renderView(state, ViewButton::Daily); }
void BM_RenderHourly(benchmark::State& state) { renderView(state, ViewButton::Hourly); }
void BM_RenderWeekdays(benchmark::State& state) { renderView(state, ViewButton::Weekdays); }

void BM_PrintDetailProcess(benchmark::State& state)
{
    const QString pdf = dataDir->filePath(QStringLiteral("detail.pdf"));
    for (auto _ : state) {
        QProcess process;
        process.start(QStringLiteral(ORVA_BINARY_DIR "/src/orva"),
                      {QStringLiteral("print"), dataDir->filePath(kName), QStringLiteral("--view"),
                       QStringLiteral("detail"), QStringLiteral("--pdf"), pdf});
        if (!process.waitForFinished(60000) || process.exitCode() != 0)
            state.SkipWithError("orva print failed");
    }
}

BENCHMARK(BM_RenderDetail)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RenderTotals)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RenderDaily)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RenderHourly)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RenderWeekdays)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PrintDetailProcess)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true)->UseRealTime();

}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
    QApplication app(argc, argv);
    QTemporaryDir dir;
    dataDir = &dir;
    if (!copyFullFile())
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
