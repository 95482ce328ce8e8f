#include "PortPass.h"

#include "RenderContext.h"
#include "common/DateNumber.h"
#include "common/NumberText.h"
#include "files/LoadedFile.h"
#include "files/PortUsage.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace {

void fillEditors(RenderContext& ctx, int p)
{
    const PortRecord& port = ctx.file.Ports[size_t(p)];
    EditorRows& e = ctx.editors;
    e.Inp[size_t(p)].text = port.Name;
    e.Inp[size_t(p)].Tag.clear();
    e.Volt[size_t(p)].text = QString::number(port.Volt);
    e.PF[size_t(p)].text = PortPass::pfBoxText(port.PF, ctx.locale);
    e.ChkUse[size_t(p)].checked = port.InUse == 1;
}

struct SlotRange {
    int first;
    int last;
};

// The weekday (Sunday = 1) of every shown hour slot; the same for every port.
std::vector<int> slotWeekdays(const LoadedFile& f, SlotRange range)
{
    std::vector<int> days;
    if (range.first > range.last)
        return days;
    days.reserve(size_t(range.last - range.first + 1));
    for (int s = range.first; s <= range.last; ++s)
        days.push_back(DateNumber::weekday(f.StartDate + (f.StartHour + s) / 24.0));
    return days;
}

// Adds up one port over the shown slots into its total and the day totals.
float walkPort(LoadedFile& f, int p, int unit, SlotRange range, const std::vector<int>& weekdays)
{
    float total = 0;
    int week = 1;
    int weekday = 0;
    for (int s = range.first; s <= range.last; ++s) {
        const float v = PortUsage::value(f.cell(p, s), unit);
        const int d = weekdays[size_t(s - range.first)];
        if (d != weekday) {
            weekday = d;
            if (d == 1)
                ++week;
        }
        if (week < int(f.DayTotals[0].size())) {
            float& cell = f.DayTotals[size_t(weekday)][size_t(week)];
            cell += v;
            f.MaxDayTotal = std::max(f.MaxDayTotal, cell);
        }
        total += v;
    }
    f.WeekCount = week;
    return total;
}

qint32 roundedTotal(float total)
{
    constexpr double top = std::numeric_limits<qint32>::max();
    return qint32(NumberText::roundHalfEven(std::clamp(double(total), -top - 1, top)));
}

}

namespace PortPass {

QString pfBoxText(float pf, const QLocale& locale)
{
    return NumberText::formatFixed(pf, 2, locale);
}

void run(RenderContext& ctx)
{
    LoadedFile& f = ctx.file;
    if (!ctx.target.isPrinter())
        ctx.setPictureHeight(4.5 * ctx.LH * (f.PortsUsed + 3));
    for (auto& row : f.DayTotals)
        row.fill(0);
    f.MaxDayTotal = 0;
    f.GrandTotal = 0;
    f.WeekCount = 0;
    if (f.FileFormat != 2)
        return; // per-sample files have no hourly usage
    const SlotRange range{std::max(f.FirstSlot, 0), std::min(f.LastSlot, LoadedFile::kSlots - 1)};
    const std::vector<int> weekdays = slotWeekdays(f, range);
    for (int p = 1; p <= 30; ++p) {
        if (f.Ports[size_t(p)].InUse != 1) {
            ctx.editors.Inp[size_t(p)].visible = false;
            continue;
        }
        fillEditors(ctx, p);
        const float total = walkPort(f, p, ctx.unit, range, weekdays);
        f.Ports[size_t(p)].Total = roundedTotal(total);
        f.GrandTotal += total;
    }
}

}
