#include "FontSizedIndicators.h"

#include <QStyleOption>
#include <QWidget>
#include <algorithm>
#include <cmath>

int FontSizedIndicators::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    const int own = QProxyStyle::pixelMetric(metric, option, widget);
    switch (metric) {
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight: {
        // The option's metrics are those of the font the caption is measured or drawn in.
        const int line = option ? option->fontMetrics.height() : widget ? widget->fontMetrics().height() : 0;
        return std::max(own, int(std::lround(0.8 * line)));
    }
    default:
        return own;
    }
}
