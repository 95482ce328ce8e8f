/*
 * Lays out figures per port as a grid of boxed cells, with a bold title above and any standing
 * charge lines below. The rows are collected as text, measured into column widths and a row
 * height, and printed from those measures. The measures hold only for the font size they were
 * taken at, so a change of size needs a new measuring before drawing.
 */
#include "FiguresTable.h"

#include "RangeFigures.h"
#include "RenderContext.h"
#include "StandingCharge.h"
#include "files/LoadedFile.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

QString title(const RenderContext& ctx)
{
    switch (ctx.unit) {
    case DisplayUnit::Current: return QStringLiteral("Figures in Ah");
    case DisplayUnit::ApparentPower: return QStringLiteral("Figures in kVAh");
    case DisplayUnit::Power: return QStringLiteral("Figures in kWh");
    case DisplayUnit::Currency: {
        const QString currency = ctx.shownCurrency();
        return QStringLiteral("Figures in ") + (currency.isEmpty() ? QStringLiteral("money") : currency);
    }
    }
    return QStringLiteral("Figures");
}

// The name and the peak time read from the left; the numbers stand right-aligned.
bool leftAligned(size_t column) { return column == 1 || column == 5; }

struct Table {
    std::vector<QStringList> rows; // the header first
    std::vector<double> widths;
    double gap = 0;
    double rowHeight = 0;

    double width() const { return std::accumulate(widths.begin(), widths.end(), 0.0); }
};

// The header is measured in bold, as it is drawn.
Table measure(DrawTarget& t, std::vector<QStringList> rows)
{
    Table table;
    table.rows = std::move(rows);
    table.gap = t.textWidth(QStringLiteral("X")) / 2;
    // drawTable starts the text 15 below the box's top, which leaves the other 15 under it.
    table.rowHeight = t.textHeight() + 30;
    // The header sets the number of columns, so rows must not be empty and each row needs as many
    // cells: a longer one would index past widths here, a shorter one past its own end in
    // drawTable.
    table.widths.assign(size_t(table.rows.front().size()), 0);
    for (size_t r = 0; r < table.rows.size(); ++r) {
        t.setBold(r == 0);
        const QStringList& row = table.rows[r];
        for (qsizetype c = 0; c < row.size(); ++c)
            table.widths[size_t(c)] = std::max(table.widths[size_t(c)], t.textWidth(row[c]) + 2 * table.gap);
    }
    t.setBold(false);
    return table;
}

void drawTable(DrawTarget& t, const Table& table, double left, double top)
{
    double y = top;
    for (size_t r = 0; r < table.rows.size(); ++r) {
        t.setBold(r == 0);
        double x = left;
        for (size_t c = 0; c < table.widths.size(); ++c) {
            const QString& text = table.rows[r][qsizetype(c)];
            const double w = table.widths[c];
            t.box(x, y, x + w, y + table.rowHeight);
            const bool toLeft = r == 0 || leftAligned(c);
            // With x = 1000, w = 800, gap = 60 and a text 300 wide, a number starts at 1440 and
            // ends at 1740, one gap before the edge at 1800.
            t.setCurrent(toLeft ? x + table.gap : x + w - table.gap - t.textWidth(text), y + 15);
            t.print(text);
            x += w;
        }
        y += table.rowHeight;
    }
    t.setBold(false);
}

// Under the table: the standing charge over the shown days and the total with it.
void drawStanding(const RenderContext& ctx, DrawTarget& t, double left, double top, const StandingCharge& standing)
{
    double y = top;
    for (const auto& [caption, money] : standing.lines(ctx.file.GrandTotal, ctx.shownCurrency(), ctx.locale)) {
        t.setCurrent(left, y);
        t.print(caption + QStringLiteral(" ") + money);
        y += t.textHeight() + 30;
    }
}

}

namespace FiguresTable {

void draw(RenderContext& ctx)
{
    DrawTarget& t = ctx.target;
    // The table is laid out in twips across: its columns are as wide as their texts.
    t.setHorizontalScale(0, t.deviceWidth() * t.twipsPerPixelX());
    std::vector<QStringList> rows{RangeFigures::header()};
    for (const PortFigures& r : RangeFigures::compute(ctx.file, ctx.unit))
        rows.push_back(RangeFigures::cells(r, ctx.file, ctx.locale));

    const std::optional<StandingCharge> standing = StandingCharge::of(ctx.file, ctx, ctx.locale);
    const double margin = t.textWidth(QStringLiteral("X"));
    Table table = measure(t, rows);
    // On paper the font steps down until the table fits the page's width.
    if (t.isPrinter()) {
        const double room = t.scaleWidth() - 2 * margin;
        // Each pass takes off half a size and measures again, since widths and row height both
        // follow the font. The clamp ends the loop: 4.3 becomes 4, and the table is then drawn at
        // 4 even if still too wide.
        for (double size = t.fontSize(); table.width() > room && size > 4;) {
            size = std::max(4.0, size - 0.5);
            t.setFontSize(size);
            table = measure(t, rows);
        }
    } else {
        ctx.fitPictureWidth(table.width() + 2 * margin);
        const double extra = standing ? 3 : 0;
        // Ten rows with a standing charge ask for 17 row heights plus 4 LH. The charge lines start
        // 13 row heights plus 2 LH down, which leaves them 4 row heights and 2 LH.
        ctx.setPictureHeight(std::max((double(rows.size()) + 4 + extra) * table.rowHeight + 4 * ctx.LH, ctx.windowInnerHeight));
    }
    t.setBold(true);
    t.setCurrent(margin, 2 * ctx.LH);
    t.print(title(ctx));
    t.setBold(false);
    const double tableTop = 2 * ctx.LH + 2 * table.rowHeight;
    drawTable(t, table, margin, tableTop);
    if (standing)
        drawStanding(ctx, t, margin, tableTop + (double(table.rows.size()) + 1) * table.rowHeight, *standing);
    // The loop for paper may have left a smaller size on the shared target.
    t.setFontSize(ctx.fontSize);
}

}
