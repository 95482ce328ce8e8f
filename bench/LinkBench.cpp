// Costs on the PC side of a download: framing and storing serial answers, and writing the file.
#include "files/DownloadFileWriter.h"
#include "link/LoggerLink.h"
#include "link/Packets.h"

#include <benchmark/benchmark.h>

namespace {

// Finds no ports and drops what is sent; the benchmark plays the logger's side itself by calling
// received().
class NullSerial : public SerialPorts {
public:
    void scan(int) override {}
    void send(int, const QByteArray&) override {}
    std::vector<SerialOpenResult> lastScan() const override { return {}; }
};

// The block number goes in as high and low byte, and the low byte also fills the data: block 300
// gives 1, 44 and data bytes of 44.
QByteArray blockFrame(int block)
{
    return Packets::serialAnswer(block >> 8, block & 0xFF, QByteArray(LoggerProtocol::kBlockSize, char(block)));
}

// A 1016-block download arriving over RS-232 in 16-byte chunks.
void SerialDownloadAnswers(benchmark::State& state)
{
    // Built ahead of the timed loop, so making the answers is not measured.
    std::vector<QByteArray> frames;
    for (int b = LoggerProtocol::kFirstDataBlock; b <= LoggerProtocol::kLastBlock; ++b)
        frames.push_back(blockFrame(b));
    for (auto _ : state) {
        // A new link for each iteration, so no download starts on the state an earlier one left.
        ManualClock clock;
        NullSerial serial;
        LoggerLink link(clock, nullptr, &serial);
        // Set by hand, since the scan of NullSerial reports no logger.
        link.state().SerialLoggerSeen = true;
        link.startDownload(QStringLiteral("x"), true);
        // Chunks never span two frames; mid() gives a shorter last one when 16 does not divide the
        // frame's size.
        for (const QByteArray& f : frames)
            for (int i = 0; i < f.size(); i += 16)
                serial.received(1, f.mid(i, 16));
        benchmark::DoNotOptimize(link.queue().size());
    }
    // One item is one block's answer.
    state.SetItemsProcessed(state.iterations() * int64_t(frames.size()));
}
BENCHMARK(SerialDownloadAnswers)->Unit(benchmark::kMillisecond);

void DownloadFileText(benchmark::State& state)
{
    LoggerState logger;
    // Cut to a byte, 31 being odd, this runs through all 256 values before repeating: index 9
    // gives 279 - 256 = 23.
    for (size_t i = 0; i < logger.MemoryImage.size(); ++i)
        logger.MemoryImage[i] = uint8_t(i * 31);
    DownloadFileWriter::Rows rows;
    for (auto _ : state)
        benchmark::DoNotOptimize(DownloadFileWriter::fileText(logger, rows));
}
BENCHMARK(DownloadFileText)->Unit(benchmark::kMillisecond);

}

BENCHMARK_MAIN();
