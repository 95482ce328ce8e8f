#include "TotalsTable.h"

#include "BoxText.h"
#include "RangeStage.h"
#include "RenderContext.h"
#include "StandingCharge.h"
#include "TotalsColumns.h"
#include "files/LoadedFile.h"

#include <algorithm>

namespace {

// Editor geometry is kept in the picture's own twips, whatever scale the view set.
QRectF pictureTwips(const DrawTarget& pic, double x, double y, double w, double h)
{
    const double sx = pic.deviceWidth() * pic.twipsPerPixelX() / pic.scaleWidth();
    const double sy = pic.deviceHeight() * pic.twipsPerPixelY() / pic.scaleHeight();
    return QRectF((x - pic.scaleLeft()) * sx, (y - pic.scaleTop()) * sy, w * sx, h * sy);
}

void printLine(DrawTarget& t, double x, double y, const QString& text)
{
    t.setCurrent(x, y);
    t.print(text, true);
}

void place(EditorBox& box, const QRectF& geometry)
{
    box.geometry = geometry;
    box.visible = true;
}

// Grid, header, port numbers, share bars and the editors: the part of the table that
// belongs to the window's picture, also while the view is being printed.
struct Table {
    RenderContext& ctx;
    DrawTarget& pic;
    double RowHeight;
    TotalsColumns c;

    bool hasBars() const { return c.roomForBars(pic.scaleWidth()); }

    void drawHeader()
    {
        EditorRows& e = ctx.editors;
        printLine(pic, 0, 2 * RowHeight, QStringLiteral("Description:"));
        place(e.DevName, pictureTwips(pic, 15 * c.CW, 2 * RowHeight, 0, 0));
        e.DevName.geometry.setSize(QSizeF(e.devNameWidth, e.Inp[0].geometry.height()));

        const double y = 3 * RowHeight;
        const std::pair<double, QString> heads[] = {{c.port, QStringLiteral(" Port")},
                                                    {c.name, QStringLiteral(" Name")},
                                                    {c.volt, QStringLiteral(" Volt")},
                                                    {c.pf, QStringLiteral(" PF")},
                                                    {c.use, QStringLiteral(" USE")},
                                                    {c.share + c.CW, TotalsColumns::kShareHead},
                                                    {c.total + c.CW, TotalsColumns::kTotalHead}};
        for (const auto& [at, text] : heads)
            printLine(pic, at, y, text);
        const double edges[] = {c.port, c.name, c.volt, c.pf, c.use, c.share, c.total, c.bars};
        for (size_t i = 0; i + 1 < std::size(edges); ++i)
            pic.box(edges[i], y, edges[i + 1], y + RowHeight);
        if (hasBars())
            pic.box(c.bars, y, pic.scaleWidth(), y + RowHeight);
    }

    void drawRow(int p)
    {
        EditorRows& e = ctx.editors;
        const LoadedFile& f = ctx.file;
        const double y = (p + 3) * RowHeight;
        place(e.Inp[size_t(p)], pictureTwips(pic, c.name, y, c.volt - c.name, RowHeight));
        place(e.Volt[size_t(p)], pictureTwips(pic, c.volt, y, c.pf - c.volt, RowHeight));
        place(e.PF[size_t(p)], pictureTwips(pic, c.pf, y, c.use - c.pf, RowHeight));
        EditorBox& use = e.ChkUse[size_t(p)];
        const double useHeight = use.geometry.height() > 0 ? use.geometry.height() : e.lineBoxHeight;
        place(use, pictureTwips(pic, c.use + c.CW, y + 15, 2 * c.CW, 0));
        use.geometry.setHeight(useHeight);

        printLine(pic, 0, y, QStringLiteral(" %1").arg(p, 2, 10, QLatin1Char('0')));
        pic.box(c.port, y, c.name, y + RowHeight);
        pic.box(c.use, y, c.share, y + RowHeight);
        pic.box(c.share, y, c.total, y + RowHeight);
        pic.box(c.total, y, c.bars, y + RowHeight);

        if (f.GrandTotal > 0 && hasBars()) {
            const double S = pic.scaleWidth(), left = c.bars + c.CW;
            const double share = double(f.Ports[size_t(p)].Total) / f.GrandTotal;
            pic.fillBox(left, (p + 3.2) * RowHeight, left + (S - c.bars) * share, (p + 3.8) * RowHeight,
                        ctx.colours.PortColour[size_t(p % 10)]);
            pic.box(c.bars, y, left + (S - c.bars), y + RowHeight);
        }
    }
};

// The picture was sized for the Detail bands of the ports used; with few of them it would
// cut the table off and leave the lower ports' editors out of reach.
void growPicture(RenderContext& ctx, double rowHeight, bool standing)
{
    const DrawTarget& t = ctx.target;
    const double needed = (30 + 4.5 + (standing ? 2 : 0)) * rowHeight;
    if (needed > t.scaleTop() + t.scaleHeight())
        ctx.setPictureHeight(needed);
}

void printRightAligned(DrawTarget& t, double right, double y, const QString& text)
{
    t.setCurrent(right - t.textWidth(text), y);
    t.print(text, true);
}

// The title in bold, centred between `left` and `right` but not left of `least`, with its
// top at y.
void drawTitle(const RenderContext& ctx, DrawTarget& t, double left, double right, double y, double least)
{
    const QString title = RangeStage::titled(ctx, QStringLiteral("Total Usage by Port"));
    t.setBold(true);
    t.setCurrent(std::max(least, (left + right - t.textWidth(title)) / 2), y);
    t.print(title, true);
    t.setBold(false);
}

// Each port's share of the grand total and its total, right-aligned in their columns.
void drawValues(RenderContext& ctx, double RowHeight, const TotalsColumns& c)
{
    if (!(ctx.file.GrandTotal > 0))
        return;
    DrawTarget& t = ctx.target;
    for (int p = 1; p <= 30; ++p) {
        const double y = (p + 3) * RowHeight;
        printRightAligned(t, c.shareEnd(), y, TotalsColumns::shareText(ctx, p));
        printRightAligned(t, c.totalEnd(), y, TotalsColumns::totalText(ctx, p));
    }
}

// Under the ports: the standing charge over the shown days and the total with it, the
// figures right-aligned in the total column.
void drawStanding(RenderContext& ctx, double RowHeight, const TotalsColumns& c, const StandingCharge& standing)
{
    DrawTarget& t = ctx.target;
    double y = (30 + 4.5) * RowHeight;
    for (const auto& [caption, money] : standing.lines(ctx.file.GrandTotal, ctx.shownCurrency(), ctx.locale)) {
        printLine(t, c.name, y, QStringLiteral(" ") + caption);
        printRightAligned(t, c.totalEnd(), y, money);
        y += RowHeight;
    }
}

// The paper has no boxes: each row carries its port number and the name its box shows,
// then the share and the total. The font steps down until the table fits the page.
struct PaperTable {
    double size;
    double RowHeight;
    TotalsColumns columns;
};

PaperTable fitPaper(RenderContext& ctx, double chosen, int rows)
{
    DrawTarget& t = ctx.target;
    const double right = t.scaleLeft() + t.scaleWidth();
    PaperTable paper{chosen, 0, {}};
    for (;;) {
        t.setFontSize(paper.size);
        paper.RowHeight = t.textHeight() + 30;
        paper.columns = TotalsColumns::fit(t, ctx, t.textWidth(QStringLiteral("X")));
        const bool fits = paper.columns.totalEnd() <= right && rows * paper.RowHeight <= t.scaleTop() + t.scaleHeight();
        if (fits || paper.size <= 4)
            return paper;
        paper.size = std::max(4.0, paper.size - 0.5);
    }
}

// Without the voltage, power factor and use columns the name has the room up to the share
// column; a name too wide for it steps down in size, as it does in its box in the window.
void printName(DrawTarget& t, const TotalsColumns& c, double y, double rowHeight, const QString& name)
{
    const double size = t.fontSize();
    const QString blank = QStringLiteral(" ");
    const BoxText set = BoxText::fit(t, name, c.share - c.name - t.textWidth(blank), rowHeight);
    t.setFontSize(set.size);
    for (const QString& line : set.lines) {
        printLine(t, c.name, y, blank + line);
        y += t.textHeight();
    }
    t.setFontSize(size);
}

void drawPaper(RenderContext& ctx, const std::optional<StandingCharge>& standing)
{
    DrawTarget& t = ctx.target;
    const PaperTable paper = fitPaper(ctx, ctx.fontSize, standing ? 37 : 34);
    const double RH = paper.RowHeight;
    const TotalsColumns& c = paper.columns;
    // Centred on the page, whatever width the table takes.
    drawTitle(ctx, t, t.scaleLeft(), t.scaleLeft() + t.scaleWidth(), 2 * t.textHeight(), t.scaleLeft());
    const std::pair<double, QString> heads[] = {{c.port, QStringLiteral(" Port")},
                                                {c.name, QStringLiteral(" Name")},
                                                {c.share + c.CW, TotalsColumns::kShareHead},
                                                {c.total + c.CW, TotalsColumns::kTotalHead}};
    for (const auto& [at, text] : heads)
        printLine(t, at, 3 * RH, text);
    for (int p = 1; p <= 30; ++p) {
        const double y = (p + 3) * RH;
        printLine(t, 0, y, QStringLiteral(" %1").arg(p, 2, 10, QLatin1Char('0')));
        printName(t, c, y, RH, ctx.editors.Inp[size_t(p)].text);
    }
    drawValues(ctx, RH, c);
    if (standing)
        drawStanding(ctx, RH, c, *standing);
    t.setFontSize(ctx.fontSize);
}

}

namespace TotalsTable {

void draw(RenderContext& ctx)
{
    DrawTarget& t = ctx.target;
    // On paper the table's texts only; its boxes and bars go to the window.
    DrawTarget* pic = ctx.picture ? ctx.picture : (t.isPrinter() ? nullptr : &t);
    if (pic)
        pic->clear();

    EditorRows& e = ctx.editors;
    QRectF templateBox = e.Inp[0].geometry;
    templateBox.setHeight(std::max(ctx.LH, e.lineBoxHeight));
    e.Inp[0].geometry = templateBox;
    const double RowHeight = templateBox.height() + 30;
    const double CW = pic ? pic->textWidth(QStringLiteral("X")) : t.textWidth(QStringLiteral("X"));
    const std::optional<StandingCharge> standing = StandingCharge::of(ctx.file, ctx, ctx.locale);
    if (pic == &t)
        growPicture(ctx, RowHeight, standing.has_value());

    if (pic) {
        Table table{ctx, *pic, RowHeight, TotalsColumns::fit(*pic, ctx, CW)};
        table.drawHeader();
        for (int p = 1; p <= 30; ++p)
            table.drawRow(p);
    }
    if (t.isPrinter()) {
        drawPaper(ctx, standing);
        return;
    }
    // Over the visible table: with the bar column it reaches the picture's right edge.
    // In a large font the description box reaches under it: it then starts beside the box.
    const TotalsColumns c = TotalsColumns::fit(t, ctx, CW);
    const double S = t.scaleWidth();
    const double boxRight = t.scaleLeft() + e.DevName.geometry.right() * S / (t.deviceWidth() * t.twipsPerPixelX());
    drawTitle(ctx, t, 0, c.roomForBars(S) ? t.scaleLeft() + S : c.bars, 2 * ctx.LH, boxRight + t.textWidth(QStringLiteral(" ")));
    drawValues(ctx, RowHeight, c);
    if (standing)
        drawStanding(ctx, RowHeight, c, *standing);
}

}
