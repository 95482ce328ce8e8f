#include "LiveView.h"

#include "LivePortTable.h"
#include "LiveStatusPanel.h"
#include "RenderContext.h"
#include "link/LoggerState.h"

namespace {

void drawConnectPage(RenderContext& ctx)
{
    DrawTarget& target = ctx.target;
    const QString message = QStringLiteral("Connect a data logger");
    target.setCurrent(target.scaleWidth() / 2 - target.textWidth(message) / 2, 4 * ctx.LH);
    target.print(message);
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
    if (!ctx.logger.UsbLoggerPresent && !ctx.logger.SerialLoggerSeen) {
        drawConnectPage(ctx);
        return;
    }
    const bool usb = ctx.logger.UsbLoggerPresent;
    useLinePitch(ctx);
    LiveStatusPanel::draw(ctx, usb);
    LivePortTable::draw(ctx, usb);
}

}
