// Loading download files as a file view does: the full memory-image file whose records
// cover all 2047 hours, a per-sample file of 50,000 lines, and `orva copy` of the full file
// as a whole process.
#include "BenchFiles.h"
#include "files/DownloadFileReader.h"
#include "files/LoadedFile.h"
#include "files/MemoryRecords.h"
#include "files/PortUsage.h"
#include "views/ClipboardText.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

QString fullFile;
QString perSampleFile;
QTemporaryDir* home = nullptr;

QByteArray contents(const QString& path)
{
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// Reading, decoding (with the record listing) and the usage in every unit.
void LoadDecodeUsage(benchmark::State& state)
{
    auto file = std::make_unique<LoadedFile>();
    const QString listing = MemoryRecords::listingPath();
    const double now = 46000;
    for (auto _ : state) {
        QFile in(fullFile);
        if (!in.open(QIODevice::ReadOnly)) {
            state.SkipWithError("the full file was not made");
            return;
        }
        const double modified = DownloadFileReader::modificationTime(fullFile);
        DownloadFileReader(*file, now, modified).read(in);
        MemoryRecords::decode(*file, modified, listing);
        PortUsage::compute(*file, DisplayUnit::Power, 0.2);
        benchmark::DoNotOptimize(file->MaxUsage);
    }
    state.counters["dataWords"] = double(file->SampleCount);
}
BENCHMARK(LoadDecodeUsage)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

// Reads the file at `path` at every iteration; the samples of the last reading.
int readEachIteration(benchmark::State& state, const QString& path)
{
    auto file = std::make_unique<LoadedFile>();
    const QByteArray bytes = contents(path);
    for (auto _ : state) {
        DownloadFileReader(*file, 46000, 46000).read(bytes);
        benchmark::DoNotOptimize(file->SampleCount);
    }
    return file->SampleCount;
}

void ReadOnly(benchmark::State& state) { readEachIteration(state, fullFile); }
BENCHMARK(ReadOnly)->Unit(benchmark::kMillisecond);

// The per-sample file of 50,000 lines, one sample a line; "us_per_line" is the budget's unit.
void ReadPerSample(benchmark::State& state)
{
    if (readEachIteration(state, perSampleFile) != BenchFiles::kPerSampleLines)
        state.SkipWithError("the per-sample file did not read whole");
    state.counters["us_per_line"] = benchmark::Counter(double(state.iterations()) * BenchFiles::kPerSampleLines * 1e-6,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(ReadPerSample)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void DecodeOnly(benchmark::State& state)
{
    auto file = std::make_unique<LoadedFile>();
    DownloadFileReader(*file, 46000, 46000).read(contents(fullFile));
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
    DownloadFileReader(*file, 46000, 46000).read(contents(fullFile));
    MemoryRecords::decode(*file, 46000, QString());
    PortUsage::compute(*file, DisplayUnit::Power, 0.2);
    for (auto _ : state)
        benchmark::DoNotOptimize(ClipboardText::utf8(*file, QStringLiteral("Plant"), DisplayUnit::Power).size());
}
BENCHMARK(CopyText)->Unit(benchmark::kMillisecond);

// The whole `orva copy` process: start-up, loading, the figures, the text on stdout.
void OrvaCopyProcess(benchmark::State& state, const QString* path)
{
    if (!QFileInfo(BenchFiles::orvaProgram()).isExecutable()) {
        state.SkipWithError("build the orva target first");
        return;
    }
    qint64 bytes = 0;
    for (auto _ : state) {
        QProcess p;
        p.setProcessEnvironment(BenchFiles::orvaEnvironment(home->path()));
        p.start(BenchFiles::orvaProgram(), {QStringLiteral("copy"), *path});
        p.waitForFinished(10000);
        bytes = p.readAllStandardOutput().size();
        if (p.exitCode() != 0) {
            state.SkipWithError("orva copy failed");
            return;
        }
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK_CAPTURE(OrvaCopyProcess, FullFile, &fullFile)
    ->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK_CAPTURE(OrvaCopyProcess, PerSample50000, &perSampleFile)
    ->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3)->ReportAggregatesOnly(true)->UseRealTime();

}

int main(int argc, char** argv)
{
    // Keep the record listing out of the user's own cache folder.
    QTemporaryDir dir;
    home = &dir;
    qputenv("XDG_CACHE_HOME", (dir.path() + QStringLiteral("/cache")).toLocal8Bit());
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("ORVA"));
    QCoreApplication::setApplicationName(QStringLiteral("ORVA"));
    // ORVA_BENCH_FILES=FOLDER keeps the files there, to time or profile commands by hand.
    const QString folder = qEnvironmentVariable("ORVA_BENCH_FILES", dir.path());
    fullFile = BenchFiles::worstFullFile(folder);
    perSampleFile = BenchFiles::perSampleFile(folder);
    if (fullFile.isEmpty() || perSampleFile.isEmpty())
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
