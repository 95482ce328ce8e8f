// The history store: importing a full 30-port download file into a history (an empty one, and
// one that holds its hours already), a year's series of 30 ports read back, and a month read
// out of ten years.
#include "BenchFiles.h"
#include "BenchRender.h"
#include "history/HistoryStore.h"
#include "history/ImportedFile.h"
#include "files/LoadedFile.h"
#include "link/LoggerState.h"
#include "views/EditorRows.h"
#include "views/HistoryIntake.h"

#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>

namespace {

QTemporaryDir* home = nullptr;
QString fullFile;  // the full download as the logger writes it: 542 hours of 30 ports
QString worstFile; // its records spread over all 2047 hours
QString yearStore; // a history of 17 downloads, a year of 30 ports
qint64 yearStart = 0;

constexpr int kYearHours = 8760;
constexpr int kLogger = 4711;
constexpr int kDownloadHours = 542; // the hours of the full file's records

bool makeHistory(const QString& path, int downloads, qint64& firstHour);

QString freshStore(const QString& name)
{
    const QString path = QDir(home->path()).filePath(name);
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(path + QString::fromLatin1(suffix));
    return path;
}

// Each iteration imports the file into an empty history; making the history is not timed.
void ImportIntoEmpty(benchmark::State& state, const QString* file)
{
    int hours = 0;
    for (auto _ : state) {
        state.PauseTiming();
        HistoryStore store(freshStore(QStringLiteral("import.sqlite")));
        if (store.open(HistoryStore::Access::Write)) {
            state.SkipWithError("cannot make the history");
            return;
        }
        state.ResumeTiming();
        const ImportReport report = store.importFile(*file);
        state.PauseTiming();
        hours = report.newHours;
        if (report.failure || hours == 0) {
            state.SkipWithError("the import failed");
            return;
        }
        store.close();
        state.ResumeTiming();
    }
    state.counters["hours"] = hours;
}
BENCHMARK_CAPTURE(ImportIntoEmpty, Full30Ports, &fullFile)->Unit(benchmark::kMillisecond)->Iterations(30)->Repetitions(3);
BENCHMARK_CAPTURE(ImportIntoEmpty, AllHours, &worstFile)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3);

// What an import reads before it writes: the file, decoded, as a series.
void ReadForImport(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ImportedFile::read(fullFile).series->hours());
}
BENCHMARK(ReadForImport)->Unit(benchmark::kMillisecond);

// Another download of the same hours (other bytes): every hour read, compared and known.
void ImportKnown(benchmark::State& state)
{
    HistoryStore store(freshStore(QStringLiteral("known.sqlite")));
    if (store.open(HistoryStore::Access::Write) || store.importFile(fullFile).failure) {
        state.SkipWithError("cannot make the history");
        return;
    }
    QFile in(fullFile);
    in.open(QIODevice::ReadOnly);
    const QByteArray bytes = in.readAll();
    const QString again = QDir(home->path()).filePath(QStringLiteral("again.CSV"));
    int known = 0;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A trailing empty line makes new bytes of the same download.
        DownloadFileMaker::write(again, bytes + QByteArray("\r\n").repeated(++n), BenchFiles::downloadTime());
        state.ResumeTiming();
        const ImportReport report = store.importFile(again);
        known = report.knownHours;
    }
    state.counters["known"] = known;
}
BENCHMARK(ImportKnown)->Unit(benchmark::kMillisecond)->Iterations(30);

// A file opened in the window that the history holds already, the way a new run of the window
// meets it (told by its size and time, unread) and the way the import alone would (read, hashed
// and found); within one run the window asks nothing again.
void OpenedKnown(benchmark::State& state, bool byStamp)
{
    const QString path = freshStore(QStringLiteral("opened.sqlite"));
    {
        HistoryStore store(path);
        if (store.open(HistoryStore::Access::Write) || store.importFile(fullFile).failure) {
            state.SkipWithError("cannot make the history");
            return;
        }
    }
    for (auto _ : state) {
        if (byStamp) {
            HistoryIntake intake(path);
            benchmark::DoNotOptimize(intake.opened(fullFile));
        } else {
            HistoryStore store(path);
            benchmark::DoNotOptimize(store.open(HistoryStore::Access::Write));
            benchmark::DoNotOptimize(store.importFile(fullFile).skipped);
        }
    }
}
BENCHMARK_CAPTURE(OpenedKnown, BySizeAndTime, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenedKnown, ByReadingIt, false)->Unit(benchmark::kMillisecond);

// Each iteration reads the hours [from, from + hours) of the logger out of the history.
void ReadPeriod(benchmark::State& state, const QString& history, qint64 from, int hours)
{
    HistoryStore store(history);
    if (store.open(HistoryStore::Access::Read)) {
        state.SkipWithError("no history");
        return;
    }
    qint64 readings = 0;
    for (auto _ : state) {
        const HistoryResult<UsageSeries> period = store.series(kLogger, from, from + qint64(hours) * UsageSeries::kSecondsPerHour);
        if (!period.ok() || period.value().hours() != hours) {
            state.SkipWithError("the period was not read");
            return;
        }
        readings = 0;
        for (int p = 0; p < int(period.value().ports().size()); ++p)
            for (int h = 0; h < hours; ++h)
                readings += period.value().at(p, h).meter.has_value();
    }
    state.counters["readings"] = double(readings);
}

void YearSeries(benchmark::State& state) { ReadPeriod(state, yearStore, yearStart, kYearHours); }
BENCHMARK(YearSeries)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The year's Detail view, rendered in process as the window renders it, from the series the
// history gave (reading it is YearSeries).
void YearDetail(benchmark::State& state, ViewButton view, bool zoomed = false)
{
    HistoryStore store(yearStore);
    HistoryResult<UsageSeries> year = store.open(HistoryStore::Access::Read)
                                          ? HistoryResult<UsageSeries>(HistoryFailure{})
                                          : store.series(kLogger, yearStart, yearStart + qint64(kYearHours) * UsageSeries::kSecondsPerHour);
    if (!year.ok()) {
        state.SkipWithError("no year history");
        return;
    }
    const auto file = std::make_unique<LoadedFile>();
    EditorRows editors;
    LoggerState logger;
    ImageTarget picture(1920, 1080);
    for (auto _ : state) {
        RenderContext ctx(picture, editors, logger, *file);
        ctx.view = view;
        ctx.unit = DisplayUnit::Power;
        ctx.series = &year.value();
        // A week of it, as a zoom or pan step redraws it.
        if (zoomed)
            ctx.range = InstantRange{yearStart + 30 * 24 * 3600, yearStart + 37 * 24 * 3600};
        renderFullHd(picture, ctx);
        benchmark::DoNotOptimize(picture.image().constBits());
        if (ctx.noData)
            state.SkipWithError("the year held no data");
    }
}
BENCHMARK_CAPTURE(YearDetail, Detail, ViewButton::Detail)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(YearDetail, Totals, ViewButton::Totals)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(YearDetail, Weekdays, ViewButton::Weekdays)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(YearDetail, ZoomedToAWeek, ViewButton::Detail, true)->Unit(benchmark::kMillisecond);

// A month (31 days, half way through) out of a history of ten years of 30 ports: 162 downloads,
// 2.6 million hours. The history is made once, at the first call, for the whole run.
// The ten-year history, made at the first call; empty when it cannot be made.
QString tenYears(qint64& firstHour)
{
    static qint64 first = 0;
    static const bool made = makeHistory(freshStore(QStringLiteral("ten-years.sqlite")), 162, first);
    firstHour = first;
    return made ? QDir(home->path()).filePath(QStringLiteral("ten-years.sqlite")) : QString();
}

void MonthOfTenYears(benchmark::State& state)
{
    qint64 tenYearsStart = 0;
    const QString history = tenYears(tenYearsStart);
    if (history.isEmpty()) {
        state.SkipWithError("no ten-year history");
        return;
    }
    const qint64 halfWay = tenYearsStart + qint64(5 * kYearHours) * UsageSeries::kSecondsPerHour;
    ReadPeriod(state, history, halfWay, 31 * 24);
}
BENCHMARK(MonthOfTenYears)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// What a history view asks before its period: the loggers and their ports' spans.
void LoggersOfTenYears(benchmark::State& state)
{
    qint64 tenYearsStart = 0;
    HistoryStore store(tenYears(tenYearsStart));
    if (store.path().isEmpty() || store.open(HistoryStore::Access::Read)) {
        state.SkipWithError("no ten-year history");
        return;
    }
    for (auto _ : state)
        if (!store.loggers().ok())
            state.SkipWithError("the loggers were not read");
}
BENCHMARK(LoggersOfTenYears)->Unit(benchmark::kMillisecond);

// Downloads of 542 hours each, one after the other, so that 30 ports are held for
// downloads * 542 hours.
bool makeHistory(const QString& history, int downloads, qint64& firstHour)
{
    HistoryStore store(history);
    if (store.open(HistoryStore::Access::Write))
        return false;
    DownloadFileMaker m = DownloadFileMaker::full30Ports();
    const QString path = QDir(home->path()).filePath(QStringLiteral("part.CSV"));
    for (int k = downloads - 1; k >= 0; --k) {
        m.device[2] = uint16_t(k); // other bytes for each download
        const QDateTime at = BenchFiles::downloadTime().addSecs(-qint64(k) * kDownloadHours * 3600);
        if (!DownloadFileMaker::write(path, m.memoryImageFile(), at))
            return false;
        const ImportReport report = store.importFile(path);
        if (report.failure || !report.skipped.isEmpty())
            return false;
    }
    const HistoryResult<std::vector<LoggerHours>> loggers = store.loggers();
    if (!loggers.ok() || loggers.value().empty() || loggers.value()[0].ports.empty())
        return false;
    firstHour = loggers.value()[0].ports[0].firstHour;
    return true;
}

}

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    home = &dir;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    fullFile = QDir(dir.path()).filePath(QStringLiteral("full-30ports.CSV"));
    if (!DownloadFileMaker::write(fullFile, DownloadFileMaker::full30Ports().memoryImageFile(), BenchFiles::downloadTime()))
        return 1;
    worstFile = BenchFiles::worstFullFile(dir.path());
    yearStore = freshStore(QStringLiteral("year.sqlite"));
    if (worstFile.isEmpty() || !makeHistory(yearStore, 17, yearStart))
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
