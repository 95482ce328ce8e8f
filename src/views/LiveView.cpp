#include "LiveView.h"

#include "LivePortTable.h"
#include "LiveStatusPanel.h"
#include "RenderContext.h"
#include "link/LoggerState.h"

#include <QStringList>
#include <algorithm>

namespace {

void printCentred(DrawTarget& target, const QString& text, double y)
{
    target.setCurrent(std::max(0.0, target.scaleWidth() / 2 - target.textWidth(text) / 2), y);
    target.print(text);
}

// A USB logger that is attached but cannot be opened: why, and what to do, one sentence a
// line below the page's title.
void drawOpenFailure(RenderContext& ctx)
{
    const QStringList sentences = ctx.logger.UsbOpenFailure.split(QStringLiteral(". "), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < sentences.size(); ++i) {
        QString line = sentences[i];
        if (i + 1 < sentences.size())
            line += QLatin1Char('.');
        printCentred(ctx.target, line, (5.5 + double(i)) * ctx.LH);
    }
}

void drawConnectPage(RenderContext& ctx)
{
    DrawTarget& target = ctx.target;
    printCentred(target, QStringLiteral("Connect a data logger"), 4 * ctx.LH);
    if (ctx.logger.UsbLoggerPresent)
        drawOpenFailure(ctx);
    ctx.editors.hideAll();
    ctx.logoLeft = (target.scaleWidth() - ctx.logoWidth) / 2;
    ctx.logoTop = 8 * target.textHeight(QStringLiteral("X"));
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
    const bool usb = ctx.logger.UsbLoggerPresent && ctx.logger.UsbOpenFailure.isEmpty();
    if (!usb && !ctx.logger.SerialLoggerSeen) {
        drawConnectPage(ctx);
        return;
    }
    useLinePitch(ctx);
    LiveStatusPanel::draw(ctx, usb);
    LivePortTable::draw(ctx, usb);
}

}
