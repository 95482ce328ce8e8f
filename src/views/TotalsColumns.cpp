/*
 * Lays out the Totals table's columns and makes the share and total texts that are both measured
 * here and drawn by TotalsTable, so the widths match what is shown. The widths hold only for the
 * font set when `fit` runs; a change of font needs a new fit.
 */
#include "TotalsColumns.h"

#include "RenderContext.h"
#include "UnitText.h"
#include "common/NumberText.h"
#include "files/LoadedFile.h"

#include <algorithm>
#include <functional>

namespace {

double widest(const DrawTarget& t, const std::function<QString(int)>& textOf)
{
    double most = 0;
    for (int p = 1; p <= 30; ++p)
        most = std::max(most, t.textWidth(textOf(p)));
    return most;
}

}

TotalsColumns TotalsColumns::fit(const DrawTarget& t, const RenderContext& ctx, double CW)
{
    // A value keeps a width of "X" to its right and a blank to its left; the head starts a
    // width of "X" into its cell.
    const double blank = t.textWidth(QStringLiteral(" "));
    auto valueWidth = [&](const QString& head, QString (*textOf)(const RenderContext&, int)) {
        return std::max(CW + t.textWidth(head), widest(t, [&](int p) { return textOf(ctx, p); }) + CW + blank);
    };
    TotalsColumns c;
    c.CW = CW;
    c.name = 6 * CW;
    c.volt = 20 * CW;
    c.pf = 25 * CW;
    c.use = 30 * CW;
    c.share = 34 * CW;
    // Each edge builds on the one before, so a wide share pushes the total and the bars right.
    // With CW 100, a blank of 50 and a widest total of 900, the total column takes 1050 instead of
    // 800.
    c.total = c.share + std::max(7 * CW, valueWidth(kShareHead, &TotalsColumns::shareText));
    c.bars = c.total + std::max(8 * CW, valueWidth(kTotalHead, &TotalsColumns::totalText));
    return c;
}

QString TotalsColumns::shareText(const RenderContext& ctx, int p)
{
    const LoadedFile& f = ctx.file;
    if (!(f.GrandTotal > 0))
        return {};
    // Whole percentages need not add up to 100: three equal ports show 33% each.
    return NumberText::formatFixed(100.0 * f.Ports[size_t(p)].Total / f.GrandTotal, 0, ctx.locale) + QStringLiteral("%");
}

QString TotalsColumns::totalText(const RenderContext& ctx, int p)
{
    if (!(ctx.file.GrandTotal > 0))
        return {};
    return UnitText::total(ctx.file.Ports[size_t(p)].Total, ctx.unit, ctx.shownCurrency(), ctx.locale);
}
