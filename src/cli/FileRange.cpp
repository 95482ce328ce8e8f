/*
 * Finds out whether a file has data within the asked range and, if not, says where its hours lie.
 * The file's figures are computed with the range taken out, then its slots or samples are held
 * against that range. One hit is enough to let the command go on; the span is needed only for the
 * message.
 */
#include "FileRange.h"

#include "ViewOptions.h"

#include "common/DateNumber.h"
#include "common/PeriodDate.h"
#include "files/LoadedFile.h"
#include "link/LoggerState.h"
#include "views/EditorRows.h"
#include "views/FileView.h"
#include "views/ImageTarget.h"
#include "views/RangeStage.h"
#include "views/RenderContext.h"

#include <QTextStream>
#include <memory>

namespace {

QString sampleTimeText(double day) { return DateNumber::toDateTime(day).toString(QStringLiteral("yyyy-MM-dd HH:mm")); }

// The file's first and last hour, or none when it holds none in the range.
std::optional<QString> outsideReason(const LoadedFile& f, InstantRange range)
{
    // Format 2 is searched by its hour slots, the other formats sample by sample.
    if (f.FileFormat == 2) {
        if (RangeStage::slotsWithin(f, nullptr, range))
            return std::nullopt;
        return QStringLiteral("from %1 to %2").arg(RangeStage::slotHourText(f, f.FirstSlot), RangeStage::slotHourText(f, f.LastSlot));
    }
    const auto [from, to] = RangeStage::localDays(range);
    // The smaller number bounds the loop, so a SampleCount above the vector's size can't index
    // past its end.
    const int count = std::min<int>(f.SampleCount, int(f.Samples.size()));
    double first = 0, last = 0;
    for (int i = 0; i < count; ++i) {
        const double t = f.Samples[size_t(i)].time;
        // The range is half open: a sample exactly at `from` counts, one exactly at `to` does not.
        if (t >= from && t < to)
            return std::nullopt;
        // The first sample seeds both ends, so the samples need not be in order: times 5, 3 and 8
        // give 3 and 8.
        first = i == 0 ? t : std::min(first, t);
        last = i == 0 ? t : std::max(last, t);
    }
    return QStringLiteral("from %1 to %2").arg(sampleTimeText(first), sampleTimeText(last));
}

}

namespace FileRange {

int check(const ViewOptions& options, const char* command)
{
    // The whole file's figures, drawn nowhere: its hours before the range narrows them.
    ImageTarget target(1200, 1);
    EditorRows editors;
    auto logger = std::make_unique<LoggerState>();
    auto file = std::make_unique<LoadedFile>();
    RenderContext ctx(target, editors, *logger, *file);
    RenderSetup setup = options.fileSetup();
    // Must precede applyTo(), or the context would take the range over.
    setup.range.reset();
    setup.applyTo(ctx);
    target.resetScale();
    FileView::figures(ctx);
    if (ctx.noData)
        return 0;
    // Dereferenced without a test, so options.range must be set by the time a file with data gets
    // here.
    const std::optional<QString> hours = outsideReason(*file, *options.range);
    if (!hours)
        return 0;
    QTextStream(stderr) << "orva " << command << ": " << options.file << " holds no hour from "
                        << PeriodDate::hourText(options.range->from) << " to " << PeriodDate::hourText(options.range->to)
                        << "; its hours run " << *hours << "\n";
    return 2;
}

}
