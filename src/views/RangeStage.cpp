#include "RangeStage.h"

#include "RenderContext.h"
#include "common/DateNumber.h"
#include "files/LoadedFile.h"
#include "files/UsageSeries.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

double localDay(qint64 seconds) { return DateNumber::fromDateTime(QDateTime::fromSecsSinceEpoch(seconds)); }

// Whether a slot's hour lies in the range: a series' by its instant, a file's by its local
// wall-clock hour. The range's ends are made local once: a time-zone look-up per slot would
// cost more than the rest of the stage.
struct SlotTest {
    const LoadedFile& f;
    const UsageSeries* series;
    InstantRange range;
    // Local hours since the day-number epoch: a file's slots are whole hours of it, so
    // comparing them there needs no rounding beyond a hair.
    double fromHour = 0;
    double toHour = 0;

    SlotTest(const LoadedFile& file, const UsageSeries* s, InstantRange r) : f(file), series(s), range(r)
    {
        const auto [from, to] = RangeStage::localDays(r);
        fromHour = from * 24;
        toHour = to * 24;
    }
    bool operator()(int slot) const
    {
        if (series)
            return series->hourStart(slot) >= range.from && series->hourStart(slot) < range.to;
        const double hour = f.StartDate * 24 + f.wallHour(slot);
        constexpr double kHair = 1e-6;
        return hour >= fromHour - kHair && hour < toHour - kHair;
    }
};

// A per-sample file keeps the samples that lie in the range.
void narrowSamples(LoadedFile& f, InstantRange range)
{
    const auto [from, to] = RangeStage::localDays(range);
    const int count = std::min<int>(f.SampleCount, int(f.Samples.size()));
    std::vector<Sample> kept;
    for (int i = 0; i < count; ++i)
        if (f.Samples[size_t(i)].time >= from && f.Samples[size_t(i)].time < to)
            kept.push_back(f.Samples[size_t(i)]);
    f.Samples = std::move(kept);
    f.SampleCount = int(f.Samples.size());
}

QString dayText(const QDateTime& local) { return QLocale::c().toString(local.date(), QStringLiteral("d MMM yyyy")); }

QString endText(const QDateTime& local, bool start)
{
    if (local.time() == QTime(0, 0))
        return dayText(start ? local : local.addSecs(-1));
    return dayText(local) + local.toString(QStringLiteral(" HH:mm"));
}

}

namespace RangeStage {

std::optional<std::pair<int, int>> slotsWithin(const LoadedFile& file, const UsageSeries* series, InstantRange range)
{
    const SlotTest within(file, series, range);
    const int first = std::max(file.FirstSlot, 0);
    const int last = std::min(file.LastSlot, file.SlotCount - 1);
    int s = first;
    while (s <= last && !within(s))
        ++s;
    if (s > last)
        return std::nullopt;
    int e = s;
    while (e + 1 <= last && within(e + 1))
        ++e;
    return std::pair{s, e};
}

std::pair<double, double> localDays(InstantRange range) { return {localDay(range.from), localDay(range.to)}; }

QString slotHourText(const LoadedFile& file, int slot)
{
    return DateNumber::toDateTime(file.StartDate + file.wallHour(slot) / 24.0).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

void run(RenderContext& ctx)
{
    if (!ctx.range)
        return;
    const InstantRange range = *ctx.range;
    std::tie(ctx.rangeStart, ctx.rangeEnd) = localDays(range);
    LoadedFile& f = ctx.file;
    if (f.FileFormat != 2) {
        narrowSamples(f, range);
        return;
    }
    // No slot in the range: an empty stretch, which every sum walks past.
    const auto within = slotsWithin(f, ctx.series, range);
    f.FirstSlot = within ? within->first : 0;
    f.LastSlot = within ? within->second : -1;
}

QString datesText(InstantRange range)
{
    return endText(QDateTime::fromSecsSinceEpoch(range.from), true) + QStringLiteral(" - ") +
           endText(QDateTime::fromSecsSinceEpoch(range.to), false);
}

QString titled(const RenderContext& ctx, const QString& title)
{
    if (!ctx.range)
        return title;
    return title + QStringLiteral(", ") + datesText(*ctx.range);
}

}
