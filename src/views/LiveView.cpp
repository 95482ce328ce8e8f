#include "LiveView.h"

#include "LivePortTable.h"
#include "LiveStatusPanel.h"
#include "RenderContext.h"
#include "link/ConnectAdvice.h"
#include "link/LoggerState.h"

#include <algorithm>

namespace {

void printCentred(DrawTarget& target, const QString& text, double y)
{
    target.setCurrent(std::max(0.0, target.scaleWidth() / 2 - target.textWidth(text) / 2), y);
    target.print(text);
}

// The text in lines no wider than `width`, broken at blanks (a single word wider stays whole).
QStringList fitted(const DrawTarget& target, const QString& text, double width)
{
    QStringList lines;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (!line.isEmpty() && target.textWidth(longer) > width) {
            lines << line;
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

// Between two advices, and between the last one and the product picture.
double adviceGap(const RenderContext& ctx) { return ctx.LH / 4; }

// Below the title: where the program looks, what stands in the way, and the demo; one
// advice a line from 5.5 LH on, a long one broken to fit the picture. Returns the y below
// the last line.
double drawAdvice(RenderContext& ctx)
{
    ConnectFindings findings;
    findings.usbEnabled = ctx.usbEnabled;
    findings.rs232Enabled = ctx.rs232Enabled;
    findings.serialPorts = ctx.serialPorts;
    if (ctx.logger.UsbLoggerPresent)
        findings.usbOpenFailure = ctx.logger.UsbOpenFailure;
    double y = 5.5 * ctx.LH;
    const QStringList advices = ConnectAdvice::lines(findings);
    for (qsizetype i = 0; i < advices.size(); ++i) {
        if (i > 0)
            y += adviceGap(ctx);
        for (const QString& line : fitted(ctx.target, advices[i], ctx.target.scaleWidth() - 2 * ctx.CW)) {
            printCentred(ctx.target, line, y);
            y += ctx.LH;
        }
    }
    return y;
}

void drawConnectPage(RenderContext& ctx)
{
    DrawTarget& target = ctx.target;
    printCentred(target, QStringLiteral("Connect a data logger"), 4 * ctx.LH);
    const double below = drawAdvice(ctx);
    ctx.editors.hideAll();
    // Nothing here needs more than the window's room: a picture widened for large fonts
    // goes back to it.
    ctx.fitPictureWidth(0);
    ctx.logoLeft = (target.scaleWidth() - ctx.logoWidth) / 2;
    // The picture keeps its place unless the advice reaches down to it.
    ctx.logoTop = std::max(8 * target.textHeight(QStringLiteral("X")), below + adviceGap(ctx));
    ctx.logoVisible = ctx.logoLoaded;
}

// The live view's lines follow the name boxes: a one-line box is never lower than one line
// of its font, and the rows must hold the boxes.
void useLinePitch(RenderContext& ctx)
{
    EditorBox& first = ctx.editors.Inp[0];
    first.geometry.setHeight(ctx.editors.lineBoxHeight);
    ctx.LH = ctx.editors.lineBoxHeight - 15;
}

}

namespace LiveView {

void draw(RenderContext& ctx)
{
    ctx.logoVisible = false;
    // A USB logger that cannot be opened shows nothing but zeros: the connect page says why.
    const bool usb = ctx.logger.usbUsable();
    if (!ctx.logger.loggerConnected()) {
        drawConnectPage(ctx);
        return;
    }
    useLinePitch(ctx);
    const std::vector<LivePortTable::RowTexts> rows = LivePortTable::fill(ctx, usb);
    const LiveColumns columns = LivePortTable::columns(ctx.target, rows);
    // At large fonts the panel and the table may need more than the window's room: the
    // picture widens, so that every column can be scrolled to.
    ctx.fitPictureWidth(std::max(LiveStatusPanel::leastWidth(ctx, usb), columns.leastWidth()));
    LiveStatusPanel::draw(ctx, usb);
    LivePortTable::draw(ctx, rows, columns);
}

void keepUp(RenderContext& ctx)
{
    if (ctx.logger.loggerConnected() && !ctx.logger.usbUsable())
        LiveStatusPanel::checkClock(ctx);
}

}
