/*
 * Sets the font, unit label and text measures a render starts from; startPicture() relies on the
 * LH that prepare() measures, so it has to come second.
 */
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
    case DisplayUnit::Current: ctx.UnitSuffix = QStringLiteral("Ah"); break;
    case DisplayUnit::ApparentPower: ctx.UnitSuffix = QStringLiteral("kVAh"); break;
    case DisplayUnit::Power: ctx.UnitSuffix = QStringLiteral("kWh"); break;
    case DisplayUnit::Currency: ctx.UnitPrefix = QStringLiteral(" ") + ctx.shownCurrency() + QStringLiteral(" "); break;
    }
    // Measured only once the font is set, as both values depend on it.
    ctx.LH = ctx.target.textHeight(QStringLiteral("W"));
    ctx.CW = ctx.target.textWidth(QStringLiteral("W"));
}

void startPicture(RenderContext& ctx) { ctx.setPictureHeight(std::max(135 * ctx.LH, ctx.windowInnerHeight)); }

}
