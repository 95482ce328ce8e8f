#include "RenderFrame.h"

#include "RenderContext.h"

#include <algorithm>

namespace RenderFrame {

void prepare(RenderContext& ctx)
{
    ctx.target.setFont(ctx.fontName, ctx.fontSize);
    ctx.target.setBold(false);
    ctx.UnitPrefix = QStringLiteral(" ");
    ctx.UnitSuffix.clear();
    switch (ctx.unit) {
    case 0: ctx.UnitSuffix = QStringLiteral("Ah"); break;
    case 1: ctx.UnitSuffix = QStringLiteral("kVAh"); break;
    case 2: ctx.UnitSuffix = QStringLiteral("kWh"); break;
    case 3: ctx.UnitPrefix = QStringLiteral(" ") + ctx.currencySymbol + QStringLiteral(" "); break;
    default: break;
    }
    ctx.LH = ctx.target.textHeight(QStringLiteral("W"));
    ctx.CW = ctx.target.textWidth(QStringLiteral("W"));
}

void startPicture(RenderContext& ctx) { ctx.setPictureHeight(std::max(135 * ctx.LH, ctx.windowInnerHeight)); }

}
