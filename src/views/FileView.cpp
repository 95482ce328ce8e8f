/*
 * Runs a file render as a chain of stages that hand their results on through ctx, then draws the
 * view that ctx.view selects. Loading is the one gate: unless it succeeds, nothing after it runs.
 * Both entry points share the chain and differ in whether it draws.
 */
#include "FileView.h"

#include "DetailGraph.h"
#include "FiguresTable.h"
#include "FileLoadStage.h"
#include "FileSummary.h"
#include "PortPass.h"
#include "RangeStage.h"
#include "RenderContext.h"
#include "TotalsTable.h"
#include "UsageCharts.h"
#include "UsageStage.h"
#include "common/Guarded.h"

#include <algorithm>

namespace FileView {

namespace {

// Loading to the per-port pass; without drawing, the summary only counts the ports used.
bool stages(RenderContext& ctx, bool drawing)
{
    ctx.editors.lendToFileView();
    // Stays false when the load fails partway, so that case ends the chain just as a file without
    // data does.
    bool loaded = false;
    guarded([&] { loaded = FileLoadStage::run(ctx, drawing); });
    if (!loaded)
        return false;
    guarded([&] { RangeStage::run(ctx); });
    guarded([&] {
        if (drawing)
            FileSummary::run(ctx);
        else
            FileSummary::countPortsUsed(ctx);
    });
    guarded([&] { UsageStage::run(ctx); });
    guarded([&] { PortPass::run(ctx); });
    return true;
}

}

bool figures(RenderContext& ctx) { return stages(ctx, false); }

void render(RenderContext& ctx)
{
    if (!stages(ctx, true))
        return;
    if (ctx.view == ViewButton::Detail)
        guarded([&] { DetailGraph::draw(ctx); });
    if (ctx.view == ViewButton::Totals)
        guarded([&] { TotalsTable::draw(ctx); });
    if (ctx.view == ViewButton::Weekdays || ctx.view == ViewButton::Hourly || ctx.view == ViewButton::Daily)
        guarded([&] { UsageCharts::draw(ctx); });
    if (ctx.view == ViewButton::Figures)
        guarded([&] { FiguresTable::draw(ctx); });
}

double tallestPicture(const RenderContext& ctx)
{
    // The terms in LH come to 135, 215 and 148.5 times LH, so the second decides unless the window
    // is taller: 51600 for an LH of 240.
    return std::max({135 * ctx.LH, 7 * ctx.LH * 30 + 5 * ctx.LH, 4.5 * ctx.LH * 33, ctx.windowInnerHeight});
}

}
