#pragma once
#include <QColor>
#include <QFont>
#include <QHash>
#include <QPolygonF>
#include <QString>
#include <unordered_map>

class QPaintDevice;

// The drawing model every view uses: a scale mapping user units to the device, a current
// print position, text in the current font, lines, boxes and filled boxes, pages.
// y grows downwards. After resetScale() the units are twips (1440 per inch of the
// device's logical DPI) with the origin at the top left.
class DrawTarget {
public:
    virtual ~DrawTarget() = default;

    // Scale.
    void resetScale();
    void setScale(double left, double top, double width, double height);
    // Change only the horizontal scale; vertical units stay as they are.
    void setHorizontalScale(double left, double width);
    double scaleLeft() const { return left; }
    double scaleTop() const { return top; }
    double scaleWidth() const { return width; }
    double scaleHeight() const { return height; }

    // Print position and text.
    double currentX() const { return curX; }
    double currentY() const { return curY; }
    void setCurrent(double x, double y) { curX = x; curY = y; }
    // Text with its top-left at the print position. Without endLine the position is left
    // just after the text; with it, at the scale's left edge one text height lower.
    void print(const QString& text, bool endLine = false);
    double textWidth(const QString& text) const;
    double textHeight(const QString& text = QStringLiteral("W")) const;

    // Shapes; outlines use the foreground colour unless a colour is given.
    void line(double x1, double y1, double x2, double y2);
    void line(double x1, double y1, double x2, double y2, const QColor& colour);
    void box(double x1, double y1, double x2, double y2);
    void box(double x1, double y1, double x2, double y2, const QColor& colour);
    void fillBox(double x1, double y1, double x2, double y2, const QColor& colour);
    // A filled triangle of these three corners.
    void fillTriangle(const QPointF& a, const QPointF& b, const QPointF& c, const QColor& colour);

    // Font.
    void setFont(const QString& name, double pointSize);
    void setFontSize(double pointSize);
    void setBold(bool bold);
    QString fontName() const { return font.family(); }
    double fontSize() const { return font.pointSizeF(); }
    bool bold() const { return font.bold(); }
    const QFont& currentFont() const { return font; }

    QColor foreground() const { return fore; }
    // Colour of texts and of outlines drawn without a colour of their own.
    void setForeground(const QColor& colour) { fore = colour; }

    // Pages: newPage starts a page (printer only), endDoc ends the document and sends it.
    virtual void newPage() {}
    virtual void endDoc() {}
    // Clears the drawing (picture only).
    virtual void clear() {}
    virtual bool isPrinter() const { return false; }

    // Size of the drawing area in device pixels and the device's logical DPI.
    virtual double deviceWidth() const = 0;
    virtual double deviceHeight() const = 0;
    virtual double dpiX() const = 0;
    virtual double dpiY() const = 0;

    // Twips per device pixel, for callers that place widgets over the drawing.
    double twipsPerPixelX() const { return 1440.0 / dpiX(); }
    double twipsPerPixelY() const { return 1440.0 / dpiY(); }

protected:
    DrawTarget();
    // Device primitives in device pixels (floating point).
    virtual void drawLinePx(double x1, double y1, double x2, double y2, const QColor& colour) = 0;
    virtual void drawRectPx(double x1, double y1, double x2, double y2, const QColor& colour, bool filled) = 0;
    virtual void drawTextPx(double x, double y, const QString& text, const QFont& font, const QColor& colour) = 0;
    virtual void drawPolygonPx(const QPolygonF& corners, const QColor& colour) = 0;
    // The device whose metrics measure text.
    virtual QPaintDevice* metricsDevice() const = 0;
    // Called by subclasses when the device size changed: keeps the scale's units.
    void deviceResized(double oldWidthPx, double oldHeightPx);

    double toPxX(double x) const;
    double toPxY(double y) const;

private:
    void fontChanged();

    double left = 0, top = 0, width = 1, height = 1;
    double curX = 0, curY = 0;
    QFont font;
    QColor fore = Qt::black;
    // Text measures in device pixels, kept per font: views measure the same texts at every
    // render, switching between a few fonts many times.
    struct FontMeasures {
        QHash<QString, double> widthsPx;
        double heightPx = -1;
    };
    FontMeasures& measures() const;
    mutable std::unordered_map<QString, FontMeasures> measuresByFont; // node-based: `current` stays valid
    mutable FontMeasures* current = nullptr;
};
