#include "files/LoadedFile.h"
#include "link/LoggerState.h"
#include "views/ImageTarget.h"
#include "views/LiveView.h"
#include "views/RenderContext.h"
#include "views/RenderFrame.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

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
    ctx.unit = 2;
    for (auto _ : state) {
        target.resetScale();
        target.clear();
        RenderFrame::prepare(ctx);
        LiveView::draw(ctx);
        benchmark::DoNotOptimize(target.image().constBits());
    }
}
BENCHMARK(BM_UsbLiveView)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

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
