#include "TotalsTable.h"

#include "RenderContext.h"
#include "UnitText.h"
#include "common/NumberText.h"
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
    double CW;

    void drawHeader()
    {
        EditorRows& e = ctx.editors;
        printLine(pic, 0, 2 * RowHeight, QStringLiteral("Description:"));
        place(e.DevName, pictureTwips(pic, 15 * CW, 2 * RowHeight, 0, 0));
        e.DevName.geometry.setSize(QSizeF(e.devNameWidth, e.Inp[0].geometry.height()));

        const double y = 3 * RowHeight;
        const std::pair<double, const char*> heads[] = {{0, " Port"}, {6, " Name"}, {20, " Volt"}, {25, " PF"},
                                                        {30, " USE"}, {35, " %/Tot"}, {42, " Total"}};
        for (const auto& [at, text] : heads)
            printLine(pic, at * CW, y, QString::fromLatin1(text));
        const double edges[] = {0, 6, 20, 25, 30, 34, 41, 49};
        for (size_t i = 0; i + 1 < std::size(edges); ++i)
            pic.box(edges[i] * CW, y, edges[i + 1] * CW, y + RowHeight);
        if (pic.scaleWidth() > 55 * CW)
            pic.box(49 * CW, y, pic.scaleWidth(), y + RowHeight);
    }

    void drawRow(int p)
    {
        EditorRows& e = ctx.editors;
        const LoadedFile& f = ctx.file;
        const double y = (p + 3) * RowHeight;
        place(e.Inp[size_t(p)], pictureTwips(pic, 6 * CW, y, 14 * CW, RowHeight));
        place(e.Volt[size_t(p)], pictureTwips(pic, 20 * CW, y, 5 * CW, RowHeight));
        place(e.PF[size_t(p)], pictureTwips(pic, 25 * CW, y, 5 * CW, RowHeight));
        EditorBox& use = e.ChkUse[size_t(p)];
        const double useHeight = use.geometry.height() > 0 ? use.geometry.height() : e.lineBoxHeight;
        place(use, pictureTwips(pic, 31 * CW, y + 15, 2 * CW, 0));
        use.geometry.setHeight(useHeight);

        printLine(pic, 0, y, QStringLiteral(" %1").arg(p, 2, 10, QLatin1Char('0')));
        pic.box(0, y, 6 * CW, y + RowHeight);
        pic.box(30 * CW, y, 34 * CW, y + RowHeight);
        pic.box(34 * CW, y, 41 * CW, y + RowHeight);
        pic.box(41 * CW, y, 49 * CW, y + RowHeight);

        const double S = pic.scaleWidth();
        if (f.GrandTotal > 0 && S > 55 * CW) {
            const double share = double(f.Ports[size_t(p)].Total) / f.GrandTotal;
            pic.fillBox(50 * CW, (p + 3.2) * RowHeight, 50 * CW + (S - 49 * CW) * share, (p + 3.8) * RowHeight,
                        ctx.colours.PortColour[size_t(p % 10)]);
            pic.box(49 * CW, y, 50 * CW + (S - 49 * CW), y + RowHeight);
        }
    }
};

// The picture was sized for the Detail bands of the ports used; with few of them it would
// cut the table off and leave the lower ports' editors out of reach.
void growPicture(RenderContext& ctx, double rowHeight)
{
    const DrawTarget& t = ctx.target;
    const double needed = (30 + 4.5) * rowHeight;
    if (needed > t.scaleTop() + t.scaleHeight())
        ctx.setPictureHeight(needed);
}

void printRightAligned(DrawTarget& t, double right, double y, const QString& text)
{
    t.setCurrent(right - t.textWidth(text), y);
    t.print(text, true);
}

// The title in bold, centred over the table (0 to `right`) but not left of `least`, with its
// top at y.
void drawTitle(DrawTarget& t, double right, double y, double least = 0)
{
    const QString title = QStringLiteral("Total Usage by Port");
    t.setBold(true);
    t.setCurrent(std::max(least, (right - t.textWidth(title)) / 2), y);
    t.print(title, true);
    t.setBold(false);
}

// Each port's share of the grand total and its total, right-aligned in their columns.
void drawValues(RenderContext& ctx, double RowHeight, double CW)
{
    const LoadedFile& f = ctx.file;
    if (!(f.GrandTotal > 0))
        return;
    DrawTarget& t = ctx.target;
    for (int p = 1; p <= 30; ++p) {
        const double y = (p + 3) * RowHeight;
        const double total = f.Ports[size_t(p)].Total;
        printRightAligned(t, 40 * CW, y, NumberText::formatFixed(100.0 * total / f.GrandTotal, 0, ctx.locale) + QStringLiteral("%"));
        printRightAligned(t, 48 * CW, y, UnitText::total(total, ctx.unit, ctx.currencySymbol, ctx.locale));
    }
}

// The paper has no boxes: each row carries its port number and the name its box shows,
// then the share and the total. The font steps down until the table fits the page.
struct PaperTable {
    double size;
    double RowHeight;
    double CW;
};

PaperTable fitPaper(DrawTarget& t, double chosen)
{
    const double right = t.scaleLeft() + t.scaleWidth();
    PaperTable paper{chosen, 0, 0};
    for (;;) {
        t.setFontSize(paper.size);
        paper.RowHeight = t.textHeight() + 30;
        paper.CW = t.textWidth(QStringLiteral("X"));
        const bool fits = 48 * paper.CW <= right && 34 * paper.RowHeight <= t.scaleTop() + t.scaleHeight();
        if (fits || paper.size <= 4)
            return paper;
        paper.size = std::max(4.0, paper.size - 0.5);
    }
}

void drawPaper(RenderContext& ctx)
{
    DrawTarget& t = ctx.target;
    const PaperTable paper = fitPaper(t, ctx.fontSize);
    const double RH = paper.RowHeight, CW = paper.CW;
    drawTitle(t, 48 * CW, 2 * t.textHeight());
    const std::pair<double, const char*> heads[] = {{0, " Port"}, {6, " Name"}, {35, " %/Tot"}, {42, " Total"}};
    for (const auto& [at, text] : heads)
        printLine(t, at * CW, 3 * RH, QString::fromLatin1(text));
    for (int p = 1; p <= 30; ++p) {
        const double y = (p + 3) * RH;
        printLine(t, 0, y, QStringLiteral(" %1").arg(p, 2, 10, QLatin1Char('0')));
        printLine(t, 6 * CW, y, QStringLiteral(" ") + ctx.editors.Inp[size_t(p)].text);
    }
    drawValues(ctx, RH, CW);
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
    if (pic == &t)
        growPicture(ctx, RowHeight);

    if (pic) {
        Table table{ctx, *pic, RowHeight, CW};
        table.drawHeader();
        for (int p = 1; p <= 30; ++p)
            table.drawRow(p);
    }
    if (t.isPrinter()) {
        drawPaper(ctx);
        return;
    }
    // Over the visible table: with the bar column it reaches the picture's right edge.
    // In a large font the description box reaches under it: it then starts beside the box.
    const double S = t.scaleWidth();
    const double boxRight = t.scaleLeft() + e.DevName.geometry.right() * S / (t.deviceWidth() * t.twipsPerPixelX());
    drawTitle(t, S > 55 * CW ? t.scaleLeft() + S : 49 * CW, 2 * ctx.LH, boxRight + t.textWidth(QStringLiteral(" ")));
    drawValues(ctx, RowHeight, CW);
}

}
