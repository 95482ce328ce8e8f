// Loading a full memory-image download file as every rendering of a file view does, and
// `orva copy` of the same file as a whole process.
#include "files/DownloadFileReader.h"
#include "files/LoadedFile.h"
#include "files/MemoryRecords.h"
#include "files/PortUsage.h"
#include "views/ClipboardText.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

const QString kFullFile = QStringLiteral(ORVA_TEST_DATA "/full-30ports.CSV");

// Reading, decoding (with the record listing) and the usage in every unit.
void LoadDecodeUsage(benchmark::State& state)
{
    auto file = std::make_unique<LoadedFile>();
    const QString listing = MemoryRecords::listingPath();
    const double now = 46000;
    for (auto _ : state) {
        QFile in(kFullFile);
        if (!in.open(QIODevice::ReadOnly)) {
            state.SkipWithError("full-30ports.CSV not found");
            return;
        }
        const double modified = DownloadFileReader::modificationTime(kFullFile);
        DownloadFileReader(*file, now, modified).read(in);
        MemoryRecords::decode(*file, modified, listing);
        PortUsage::compute(*file, 2, 0.2);
        benchmark::DoNotOptimize(file->MaxUsage);
    }
    state.counters["dataWords"] = double(file->SampleCount);
}
BENCHMARK(LoadDecodeUsage)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

void ReadOnly(benchmark::State& state)
{
    auto file = std::make_unique<LoadedFile>();
    QFile in(kFullFile);
    in.open(QIODevice::ReadOnly);
    const QByteArray bytes = in.readAll();
    for (auto _ : state) {
        DownloadFileReader(*file, 46000, 46000).read(bytes);
        benchmark::DoNotOptimize(file->SampleCount);
    }
}
BENCHMARK(ReadOnly)->Unit(benchmark::kMillisecond);

void DecodeOnly(benchmark::State& state)
{
    auto file = std::make_unique<LoadedFile>();
    QFile in(kFullFile);
    in.open(QIODevice::ReadOnly);
    DownloadFileReader(*file, 46000, 46000).read(in.readAll());
    const LoadedFile loaded = *file;
    for (auto _ : state) {
        file->LoggedHours = loaded.LoggedHours;
        MemoryRecords::decode(*file, 46000, state.range(0) ? MemoryRecords::listingPath() : QString());
        benchmark::DoNotOptimize(file->FirstSlot);
    }
}
BENCHMARK(DecodeOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The copy text of the full file: 2047 hourly rows of 30 ports and the daily rows.
void CopyText(benchmark::State& state)
{
    auto file = std::make_unique<LoadedFile>();
    QFile in(kFullFile);
    in.open(QIODevice::ReadOnly);
    DownloadFileReader(*file, 46000, 46000).read(in.readAll());
    MemoryRecords::decode(*file, 46000, QString());
    PortUsage::compute(*file, 2, 0.2);
    for (auto _ : state)
        benchmark::DoNotOptimize(ClipboardText::build(*file, QStringLiteral("Plant"), 2).size());
}
BENCHMARK(CopyText)->Unit(benchmark::kMillisecond);

// The whole `orva copy` process: start-up, one Totals rendering, the text on stdout.
void OrvaCopyProcess(benchmark::State& state)
{
    const QString orva = QStringLiteral(ORVA_BINARY_DIR "/src/orva");
    if (!QFileInfo(orva).isExecutable()) {
        state.SkipWithError("build the orva target first");
        return;
    }
    QTemporaryDir config;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    qint64 bytes = 0;
    for (auto _ : state) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(orva, {QStringLiteral("copy"), kFullFile});
        p.waitForFinished(10000);
        bytes = p.readAllStandardOutput().size();
        if (p.exitCode() != 0) {
            state.SkipWithError("orva copy failed");
            return;
        }
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(OrvaCopyProcess)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5)->ReportAggregatesOnly(true);

}

int main(int argc, char** argv)
{
    // Keep the record listing out of the user's own cache folder.
    QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("ORVA"));
    QCoreApplication::setApplicationName(QStringLiteral("ORVA"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
