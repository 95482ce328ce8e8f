#pragma once
#include "common/InstantRange.h"

#include <QString>
#include <optional>
#include <utility>

struct LoadedFile;
struct RenderContext;
class UsageSeries;

// Narrows a loaded file or period to the render's range, before anything is summed: the
// views, the totals and the copy then cover the range's hours alone.
namespace RangeStage {
void run(RenderContext& ctx);
// The first and last of the shown slots whose hour lies in the range (a series' slots by
// their instants, a file's by their local wall-clock hour); none when no slot does.
std::optional<std::pair<int, int>> slotsWithin(const LoadedFile& file, const UsageSeries* series, InstantRange range);
// The range's ends as local day numbers, the form a per-sample file's times take.
std::pair<double, double> localDays(InstantRange range);
// The local "yyyy-MM-dd HH:mm" a slot's hour starts at.
QString slotHourText(const LoadedFile& file, int slot);
// `title` followed by the range's dates when a range is set ("1 Mar 2026 - 7 Mar 2026").
QString titled(const RenderContext& ctx, const QString& title);
// The range's dates, an end given as an hour with its time.
QString datesText(InstantRange range);
}
