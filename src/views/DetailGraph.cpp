#include "DetailGraph.h"

#include "CappedBars.h"
#include "DrawText.h"
#include "RenderContext.h"
#include "TimeAxis.h"
#include "UnitText.h"
#include "common/NumberText.h"
#include "files/LoadedFile.h"
#include "files/PortUsage.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const QColor kValueLine(177, 177, 177);

// Everything one Detail rendering keeps while it walks the ports.
struct Graph {
    RenderContext& ctx;
    DrawTarget& t;
    const LoadedFile& f;
    const TimeAxis axis;
    double LH, CW, W;
    double PlotLeft = 0;
    double DayWidth = 0;
    double FullScale = 4;
    double BarScale = 1;
    double PageOffset = 0;
    int BandIndex = 1;

    explicit Graph(RenderContext& c)
        : ctx(c), t(c.target), f(c.file), axis(TimeAxis::of(c)), LH(c.LH), CW(c.CW), W(c.W)
    {
        PlotLeft = 14 * CW;
        const double days = axis.end - axis.start;
        DayWidth = days > 0 ? (W - PlotLeft) / days : 0;
        FullScale = DetailGraph::fullScale(f.MaxUsage);
        BarScale = 4 * LH / FullScale;
    }

    double x(double day) const { return PlotLeft + DayWidth * (day - axis.start); }
    double y(double twips) const { return twips - PageOffset; }
    double slotX(int slot, double part) const { return x(f.StartDate + (f.wallHour(slot) + part) / 24); }

    // On paper a band that would run past the page starts a new one, `gap` below its top.
    void breakPage(double top, double gap)
    {
        if (!t.isPrinter() || top + 6 * LH - PageOffset <= t.scaleHeight())
            return;
        t.newPage();
        PageOffset = top - gap;
    }

    void printAt(double px, double py, const QString& text)
    {
        t.setCurrent(px, py);
        t.print(text);
    }

    void drawMemoryBand(int p);
    void drawSampleBand(int p, const std::vector<const Sample*>& samples);
};

void Graph::drawMemoryBand(int p)
{
    const PortRecord& port = f.Ports[size_t(p)];
    const double top = 4.5 * LH * (BandIndex + 1);
    breakPage(top, 2 * LH);
    const double base = y(top + 4 * LH);

    t.fillBox(0, y(top), W, base, ctx.colours.PortTint[size_t(p % 10)]);
    // The port's texts share their lines with the scale's labels: they keep left of them.
    double textRight = PlotLeft;
    for (int k = 1; k <= 3; ++k) {
        const double lineY = y(top + k * LH);
        t.line(PlotLeft, lineY, W, lineY, kValueLine);
        const QString label = QStringLiteral(" ") + UnitText::shortNumber((4 - k) * FullScale / 4, ctx.locale) + QStringLiteral(" ");
        const double labelLeft = PlotLeft - t.textWidth(label) - CW;
        printAt(labelLeft, lineY - 0.5 * LH, label);
        textRight = std::min(textRight, labelLeft);
    }
    for (double d = axis.firstMidnight; d <= axis.lastMidnight; d += 1)
        t.line(x(d), y(top), x(d), base);

    t.setBold(true);
    DrawTextWithin(t, 0, y(top), textRight, port.Name);
    t.setBold(false);
    DrawTextWithin(t, 0, y(top + LH), textRight, QStringLiteral("P%1: SN%2").arg(p, 2, 10, QLatin1Char('0')).arg(port.SN));
    DrawTextWithin(t, 0, y(top + 3 * LH), textRight,
                   QString::number(port.Volt) + QStringLiteral("V ") + NumberText::formatFixed(port.PF, 2, ctx.locale));

    const QColor& colour = ctx.colours.PortColour[size_t(p % 10)];
    // An hour above the full scale is cut at the band's top: it never reaches the band above.
    CappedBars bars(t, PlotLeft, W, y(top), base, ctx.colours.PortTint[size_t(p % 10)]);
    for (int s = f.FirstSlot; s <= f.LastSlot; ++s) {
        if (s < 0 || s >= f.SlotCount)
            continue;
        const float v = PortUsage::value(f.cell(p, s), ctx.unit);
        if (v != 0)
            bars.draw(slotX(s, 0.1), slotX(s, 0.9), base, base - v * BarScale, colour);
    }

    t.box(0, y(top), W, base);
    // On its own line: 15 twips lower it would run into the voltage line below. The per-port
    // pass's total, the one the Totals table and the copy show.
    DrawTextWithin(t, CW, y(top + 2 * LH), textRight, UnitText::total(port.Total, ctx.unit, ctx.shownCurrency(), ctx.locale));
    ++BandIndex;
}

void Graph::drawSampleBand(int p, const std::vector<const Sample*>& samples)
{
    const PortRecord& port = f.Ports[size_t(p)];
    const double top = 7 * LH * BandIndex;
    breakPage(top, 0);
    const double base = y(top + 4 * LH);

    t.box(15, y(top), W - 15, base);
    printAt(CW, y(top + 0.5 * LH), port.Name);
    printAt(CW, y(top + 1.5 * LH), QStringLiteral("P%1: SN%2").arg(p, 2, 10, QLatin1Char('0')).arg(port.SN));
    printAt(CW, y(top + 2.5 * LH),
            QString::number(port.Volt) + QStringLiteral("V @ ") + NumberText::formatFixed(port.PF, 2, ctx.locale));

    // A sample covers 22.5 seconds; its height is the raw value / 50 twips, cut at the band's top.
    const QColor& colour = ctx.colours.PortColour[size_t(p % 10)];
    CappedBars bars(t, PlotLeft, W, y(top), base, Qt::white);
    for (const Sample* sample : samples)
        bars.draw(x(sample->time), x(sample->time + 1.0 / 3840), base, base - sample->value / 50.0, colour);
    ++BandIndex;
}

// The picture is sized from the count of ports used, which can be smaller than the count
// of bands (ports in use without records, or per-sample bands that are taller): grow it so
// that no band is cut off at its bottom edge.
void growPicture(RenderContext& ctx)
{
    const LoadedFile& f = ctx.file;
    DrawTarget& t = ctx.target;
    if (t.isPrinter())
        return;
    int bands = 0;
    for (int p = 1; p <= 30; ++p)
        bands += f.FileFormat == 2 ? f.Ports[size_t(p)].InUse == 1 : f.Ports[size_t(p)].SN != 0;
    if (bands == 0)
        return;
    const double needed = f.FileFormat == 2 ? 4.5 * ctx.LH * (bands + 3) : 7 * ctx.LH * bands + 5 * ctx.LH;
    if (needed > t.scaleTop() + t.scaleHeight())
        ctx.setPictureHeight(needed);
}

}

namespace DetailGraph {

double fullScale(double maxUsage)
{
    if (maxUsage > 48)
        return 60;
    const double step = maxUsage > 20 ? 8 : 4;
    return step * (std::floor(maxUsage / step) + 1);
}

void draw(RenderContext& ctx)
{
    Graph graph(ctx);
    const LoadedFile& f = ctx.file;
    growPicture(ctx);
    ctx.axisPlace = TimeAxis::place(ctx, graph.PlotLeft, graph.W, graph.axis.start, graph.axis.end);
    if (f.FileFormat == 2) {
        for (int p = 1; p <= 30; ++p)
            if (f.Ports[size_t(p)].InUse == 1)
                graph.drawMemoryBand(p);
        return;
    }
    std::vector<std::vector<const Sample*>> byPort(31);
    const int count = std::min<int>(f.SampleCount, int(f.Samples.size()));
    for (int i = 0; i < count; ++i) {
        const Sample& sample = f.Samples[size_t(i)];
        if (sample.port >= 1 && sample.port <= 30)
            byPort[size_t(sample.port)].push_back(&sample);
    }
    for (int p = 1; p <= 30; ++p)
        if (f.Ports[size_t(p)].SN != 0)
            graph.drawSampleBand(p, byPort[size_t(p)]);
}

}
