// Whole `orva` processes a user waits for, timed side by side: every round runs each command
// once, so a machine that is busy for a while slows them all alike and the ratios hold. Reports
// each command's median wall time (ms) and the ratios of render, print and copy to what they
// are measured against. ORVA_BENCH_PROGRAM runs another build's `orva`; ORVA_BENCH_ROUNDS sets
// the number of rounds (default 9).
#include "BenchFiles.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <map>
#include <vector>

namespace {

// Main writes three logger files into a temporary directory and leaves their paths in these
// globals, which have to be set before the benchmark body builds its command list. The benchmark
// starts each command as a child process, collects its times under the command's name, and reduces
// them to medians. The ratios are then looked up by those same names, so the names tie the list of
// commands to the report.
QTemporaryDir* home = nullptr;
QString fullFile;
QString perSampleFile;
QString smallFile;

struct Command {
    QString name;
    QStringList args;
};

// Each entry serves as the --view argument, as the output file's base name and as part of the
// counter names.
const QStringList kViews = {QStringLiteral("detail"), QStringLiteral("totals"), QStringLiteral("daily"),
                            QStringLiteral("hourly"), QStringLiteral("weekdays"), QStringLiteral("figures")};

// Reads the file globals and home when called, so it can't run before main has filled them.
std::vector<Command> commands()
{
    std::vector<Command> all = {{QStringLiteral("version"), {QStringLiteral("--version")}},
                                {QStringLiteral("copy_full"), {QStringLiteral("copy"), fullFile}},
                                {QStringLiteral("copy_per_sample"), {QStringLiteral("copy"), perSampleFile}},
                                {QStringLiteral("copy_small"), {QStringLiteral("copy"), smallFile}}};
    for (const QString& view : kViews) {
        // Each view gets its own .png and .pdf, which later rounds write again under the same
        // name.
        all.push_back({QStringLiteral("render_") + view,
                       {QStringLiteral("render"), fullFile, QStringLiteral("--view"), view, QStringLiteral("--out"),
                        home->filePath(view + QStringLiteral(".png"))}});
        all.push_back({QStringLiteral("print_") + view,
                       {QStringLiteral("print"), fullFile, QStringLiteral("--view"), view, QStringLiteral("--pdf"),
                        home->filePath(view + QStringLiteral(".pdf"))}});
    }
    return all;
}

// The wall time of one run in ms, or a negative number when it failed.
double runOnce(const Command& command)
{
    QProcess p;
    p.setProcessEnvironment(BenchFiles::orvaEnvironment(home->path()));
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    // Started before the process is, so the time includes launching it as well as its work and
    // exit.
    clock.start();
    p.start(BenchFiles::orvaProgram(), command.args);
    // waitForFinished is also false when the program could not start or ran over 60 s. The exit
    // status comes before the exit code, which means nothing after a crash.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return -1;
    return double(clock.nsecsElapsed()) / 1e6;
}

// Takes a copy, so sorting leaves the caller's order alone. Needs at least one value: 9 values
// give the one at index 4, 4 values the mean of those at 1 and 2.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void OrvaProcesses(benchmark::State& state)
{
    if (!QFileInfo(BenchFiles::orvaProgram()).isExecutable()) {
        state.SkipWithError("build the orva target first");
        return;
    }
    const int rounds = qEnvironmentVariableIsSet("ORVA_BENCH_ROUNDS") ? qEnvironmentVariableIntValue("ORVA_BENCH_ROUNDS") : 9;
    const std::vector<Command> all = commands();
    std::map<QString, std::vector<double>> times;
    for (auto _ : state) {
        // Results are dropped here; a command that keeps failing is caught in the timed rounds.
        for (const Command& c : all)
            runOnce(c); // warms the page cache and the font cache
        for (int k = 0; k < rounds; ++k) {
            for (const Command& c : all) {
                const double ms = runOnce(c);
                // One failed run ends the benchmark before any counter is set, so no median rests
                // on missing runs.
                if (ms < 0) {
                    state.SkipWithError(qPrintable(QStringLiteral("orva %1 failed").arg(c.args.join(u' '))));
                    return;
                }
                times[c.name].push_back(ms);
            }
        }
    }
    std::map<QString, double> ms;
    for (const auto& [name, values] : times) {
        ms[name] = median(values);
        state.counters[(name + QStringLiteral("_ms")).toStdString()] = ms[name];
    }
    double worstRender = 0;
    double worstPrint = 0;
    for (const QString& view : kViews) {
        // The keys must match the names made in commands(): operator[] would quietly insert 0 for
        // an unknown one. A render of 120 ms against a copy of 40 ms gives 3.
        const double render = ms[QStringLiteral("render_") + view] / ms[QStringLiteral("copy_full")];
        const double print = ms[QStringLiteral("print_") + view] / ms[QStringLiteral("copy_full")];
        state.counters[("render_" + view + "_per_copy").toStdString()] = render;
        state.counters[("print_" + view + "_per_copy").toStdString()] = print;
        worstRender = std::max(worstRender, render);
        worstPrint = std::max(worstPrint, print);
    }
    state.counters["render_worst_per_copy"] = worstRender;
    state.counters["print_worst_per_copy"] = worstPrint;
    state.counters["copy_full_per_version"] = ms[QStringLiteral("copy_full")] / ms[QStringLiteral("version")];
    state.counters["per_sample_per_small_copy"] = ms[QStringLiteral("copy_per_sample")] / ms[QStringLiteral("copy_small")];
}
// One iteration, as the rounds inside do the repeating. Real time is used because the work happens
// in child processes, outside this process's own CPU time.
BENCHMARK(OrvaProcesses)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}

int main(int argc, char** argv)
{
    // Outlives the benchmarks that reach it through home, and removes the files and outputs when
    // main returns.
    QTemporaryDir dir;
    home = &dir;
    QCoreApplication app(argc, argv);
    fullFile = BenchFiles::worstFullFile(dir.path());
    perSampleFile = BenchFiles::perSampleFile(dir.path());
    // A small download: 30 ports named, 30 logged hours.
    smallFile = dir.filePath(QStringLiteral("small.CSV"));
    if (fullFile.isEmpty() || perSampleFile.isEmpty()
        || !DownloadFileMaker::write(smallFile, DownloadFileMaker::namedPorts().memoryImageFile(),
                                     BenchFiles::downloadTime()))
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
