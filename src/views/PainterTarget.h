#pragma once
#include "DrawTarget.h"

#include <QHash>
#include <QPainter>
#include <QStaticText>
#include <unordered_map>

// Shared drawing over a QPainter for the picture and the printer backends.
class PainterTarget : public DrawTarget {
protected:
    // The painter, begun on the device at the first drawing call.
    virtual QPainter& painter() = 0;
    // Whether laid-out texts may be kept between renders: the live view draws the same
    // texts five times a second, and shaping them is most of its cost.
    virtual bool keepsTextLayouts() const { return false; }
    void drawLinePx(double x1, double y1, double x2, double y2, const QColor& colour) override;
    void drawRectPx(double x1, double y1, double x2, double y2, const QColor& colour, bool filled) override;
    void drawTextPx(double x, double y, const QString& text, const QFont& font, const QColor& colour) override;

private:
    const QStaticText& layout(const QString& text, const QFont& font);

    QFont layoutFont;
    // Node-based, so that `layouts` stays valid while other fonts are added.
    std::unordered_map<QString, QHash<QString, QStaticText>> layoutsByFont;
    QHash<QString, QStaticText>* layouts = nullptr; // those of layoutFont
    qsizetype keptLayouts = 0;
};
