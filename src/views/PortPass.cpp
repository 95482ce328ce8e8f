#include "PortPass.h"

#include "RenderContext.h"
#include "UnitText.h"
#include "common/DateNumber.h"
#include "common/NumberText.h"
#include "files/LoadedFile.h"
#include "files/PortUsage.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The box the user is typing in keeps the typed text: the timer has stored "0" of "0.5" as
// 0, which would come back as "0.00".
void fillEditors(RenderContext& ctx, int p)
{
    PortPass::showPort(ctx.editors, p, ctx.file.Ports[size_t(p)], ctx.locale);
    ctx.editors.Inp[size_t(p)].Tag.clear();
}

struct SlotRange {
    int first;
    int last;
};

// The weekday (Sunday = 1) and week number of every shown hour slot; the same for every
// port. The week steps up at every Sunday the slots reach, so data that begins on a Sunday
// leaves week 1 empty.
struct SlotDays {
    std::vector<int> weekday;
    std::vector<int> week;
};

SlotDays slotDays(const LoadedFile& f, SlotRange range)
{
    SlotDays days;
    if (range.first > range.last)
        return days;
    days.weekday.reserve(size_t(range.last - range.first + 1));
    days.week.reserve(size_t(range.last - range.first + 1));
    int week = 1;
    int current = 0;
    for (int s = range.first; s <= range.last; ++s) {
        const int d = DateNumber::weekday(f.StartDate + f.wallHour(s) / 24.0);
        if (d != current) {
            current = d;
            if (d == 1)
                ++week;
        }
        days.weekday.push_back(d);
        days.week.push_back(week);
    }
    return days;
}

// The first day each week reaches, which the weekday chart's key names.
void findWeekFirstDays(LoadedFile& f, SlotRange range, const SlotDays& days)
{
    for (int s = range.first; s <= range.last; ++s) {
        const int week = days.week[size_t(s - range.first)];
        if (week < int(f.WeekFirstDay.size()) && f.WeekFirstDay[size_t(week)] == 0)
            f.WeekFirstDay[size_t(week)] = std::floor(f.StartDate + f.wallHour(s) / 24.0);
    }
}

// Adds up one port over the shown slots into its total and the day totals.
double walkPort(LoadedFile& f, int p, DisplayUnit unit, SlotRange range, const SlotDays& days)
{
    double total = 0;
    int week = 1;
    for (int s = range.first; s <= range.last; ++s) {
        const float v = PortUsage::value(f.cell(p, s), unit);
        const int weekday = days.weekday[size_t(s - range.first)];
        week = days.week[size_t(s - range.first)];
        if (week < int(f.DayTotals[0].size())) {
            double& cell = f.DayTotals[size_t(weekday)][size_t(week)];
            cell += v;
            f.MaxDayTotal = std::max(f.MaxDayTotal, cell);
        }
        total += v;
    }
    f.WeekCount = week;
    return total;
}

}

namespace PortPass {

QString pfBoxText(float pf, const QLocale& locale)
{
    return NumberText::formatFixed(pf, 2, locale);
}

void showPort(EditorRows& e, int p, const PortRecord& port, const QLocale& locale)
{
    using Kind = EditorRows::Kind;
    if (!e.beingEdited(Kind::Inp, p))
        e.Inp[size_t(p)].text = port.Name;
    if (!e.beingEdited(Kind::Volt, p))
        e.Volt[size_t(p)].text = QString::number(port.Volt);
    if (!e.beingEdited(Kind::PF, p))
        e.PF[size_t(p)].text = pfBoxText(port.PF, locale);
    if (!e.beingEdited(Kind::ChkUse, p))
        e.ChkUse[size_t(p)].checked = port.InUse == 1;
}

void run(RenderContext& ctx)
{
    LoadedFile& f = ctx.file;
    if (!ctx.target.isPrinter())
        ctx.setPictureHeight(4.5 * ctx.LH * (f.PortsUsed + 3));
    f.DayTotals = LoadedFile::weekRows();
    f.MaxDayTotal = 0;
    f.GrandTotal = 0;
    f.WeekCount = 0;
    f.WeekFirstDay.assign(LoadedFile::kFileWeeks, 0);
    // Every row shows this file's values, in use or not: a box left as the view before had
    // it shows the live table's or another file's values, and the next edit would save them.
    for (int p = 1; p <= 30; ++p)
        fillEditors(ctx, p);
    if (f.FileFormat != 2)
        return; // per-sample files have no hourly usage
    const SlotRange range{std::max(f.FirstSlot, 0), std::min(f.LastSlot, f.SlotCount - 1)};
    const SlotDays days = slotDays(f, range);
    // Every week the slots reach has its row: a long period of the history has many.
    const int weeks = std::max(LoadedFile::kFileWeeks, days.week.empty() ? 0 : days.week.back() + 1);
    f.DayTotals = LoadedFile::weekRows(weeks);
    f.WeekFirstDay.assign(size_t(weeks), 0);
    findWeekFirstDays(f, range, days);
    for (int p = 1; p <= 30; ++p) {
        if (f.Ports[size_t(p)].InUse != 1) {
            ctx.editors.Inp[size_t(p)].visible = false;
            continue;
        }
        const double total = walkPort(f, p, ctx.unit, range, days);
        f.Ports[size_t(p)].Total = UnitText::wholeTotal(total);
        f.GrandTotal += total;
    }
}

}
