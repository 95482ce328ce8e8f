#include "FileView.h"

#include "DetailGraph.h"
#include "FileLoadStage.h"
#include "FileSummary.h"
#include "PortPass.h"
#include "RenderContext.h"
#include "TotalsTable.h"
#include "UsageCharts.h"
#include "UsageStage.h"
#include "common/Guarded.h"

namespace FileView {

void render(RenderContext& ctx)
{
    ctx.editors.lendToFileView();
    bool loaded = false;
    guarded([&] { loaded = FileLoadStage::run(ctx); });
    if (!loaded)
        return;
    guarded([&] { FileSummary::run(ctx); });
    guarded([&] { UsageStage::run(ctx); });
    guarded([&] { PortPass::run(ctx); });
    if (ctx.view == ViewButton::Detail)
        guarded([&] { DetailGraph::draw(ctx); });
    if (ctx.view == ViewButton::Totals)
        guarded([&] { TotalsTable::draw(ctx); });
    if (ctx.view == ViewButton::Weekdays || ctx.view == ViewButton::Hourly || ctx.view == ViewButton::Daily)
        guarded([&] { UsageCharts::draw(ctx); });
}

}
