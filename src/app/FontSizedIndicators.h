#pragma once
#include <QProxyStyle>

// The application's style, with the indicators of check boxes and option buttons as tall as
// most of their caption's line, so that they grow with the caption's font; never smaller
// than the style's own.
class FontSizedIndicators : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
};
