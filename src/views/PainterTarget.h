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
    // Whether the target keeps where it is drawn (the window's picture, to compare only
    // there): only then is each call's reach measured and given to drew(). A plain flag:
    // a target that does not keep it pays one test per call.
    bool tracksDrawing() const { return tracking; }
    void setTracksDrawing(bool on) { tracking = on; }
    // The area, in the painter's coordinates, outside which a drawing call changed no pixel.
    virtual void drew(const QRectF&) {}
    void drawLinePx(double x1, double y1, double x2, double y2, const QColor& colour) override;
    void drawRectPx(double x1, double y1, double x2, double y2, const QColor& colour, bool filled) override;
    void drawTextPx(double x, double y, const QString& text, const QFont& font, const QColor& colour) override;
    void drawPolygonPx(const QPolygonF& corners, const QColor& colour) override;

private:
    struct LaidOut {
        QStaticText text;
        QRectF ink; // the pixels it covers from its top-left; null until asked for
    };
    LaidOut& layout(const QString& text, const QFont& font);
    // What a text covers drawn with its top-left at (0, 0).
    QRectF inkOf(const QString& text, const QFont& font);
    // A shape's area widened by the pen that outlines it.
    static QRectF withPen(const QRectF& shape, const QPen& pen);

    QFont layoutFont;
    // Node-based, so that `layouts` stays valid while other fonts are added.
    std::unordered_map<QString, QHash<QString, LaidOut>> layoutsByFont;
    QHash<QString, LaidOut>* layouts = nullptr; // those of layoutFont
    qsizetype keptLayouts = 0;
    bool tracking = false;
};
