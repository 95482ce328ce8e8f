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

}

namespace TotalsTable {

void draw(RenderContext& ctx)
{
    DrawTarget& t = ctx.target;
    // On paper only the title and the value columns; the rest goes to the window.
    DrawTarget* pic = ctx.picture ? ctx.picture : (t.isPrinter() ? nullptr : &t);
    if (pic)
        pic->clear();

    const QString title = QStringLiteral("Total Usage by Port");
    t.setBold(true);
    t.setCurrent((t.scaleWidth() - t.textWidth(title)) / 2, 2 * ctx.LH);
    t.print(title, true);
    t.setBold(false);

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

    const LoadedFile& f = ctx.file;
    if (!(f.GrandTotal > 0))
        return;
    for (int p = 1; p <= 30; ++p) {
        const double y = (p + 3) * RowHeight;
        const qint32 total = f.Ports[size_t(p)].Total;
        printRightAligned(t, 40 * CW, y, NumberText::formatFixed(100.0 * total / f.GrandTotal, 0, ctx.locale) + QStringLiteral("%"));
        printRightAligned(t, 48 * CW, y, UnitText::total(total, ctx.unit, ctx.currencySymbol, ctx.locale));
    }
}

}
