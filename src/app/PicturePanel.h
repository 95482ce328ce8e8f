#pragma once
#include "views/PictureDrag.h"
#include "views/ShowDataHost.h"

#include <QObject>
#include <functional>

class PictureWidget;
class TimeAxisControl;
class QColor;
class QFont;
class QMouseEvent;
class QWheelEvent;
class QWidget;
struct RenderContext;

// What the window does with the view picture GPic: where it stands, its button row and
// progress indicator, the product picture, the name boxes' shading, and moving it up and
// down by drag and wheel. Positions and sizes are twips.
class PicturePanel : public QObject {
    Q_OBJECT
public:
    // area: the window's client area, which the picture moves in.
    PicturePanel(PictureWidget& picture, QWidget& area, QObject* parent = nullptr);

    void place(double left, double top, double width);
    double top() const;
    void setTop(double top);

    void setButtonVisible(FrameButton button, bool visible);
    // The caption is fitted to the width in `font`.
    void placeButton(FrameButton button, double left, double width, const QFont& font);
    double buttonHeight(FrameButton button) const;
    void placeProgress(double left, double top, double width, double height);
    bool progressShown() const;
    // Hidden, or shown with a horizontal scale width and the bar's width in scale units.
    void setProgress(bool shown, int scaleWidth, int filled);
    // Background of name box Inp(row).
    void setNameBoxBackground(int row, const QColor& colour);

    // LogoPic takes the product picture at path; nothing when it cannot be read.
    void showLogo(const QString& path);
    void hideLogo();
    // Whether there is a product picture, and its size, for a render.
    void describeLogo(RenderContext& ctx) const;
    // Shows the product picture where the render put it, when the render showed it.
    void placeLogo(const RenderContext& ctx);

    // The picture and its row editors, the buttons fit theirs as they are placed.
    void applyFont(const QFont& font);

    // The mouse and the wheel go to the time axis too; `redraw` shows a range it changed.
    void followTimeAxis(TimeAxisControl& axis, std::function<void()> redraw);

signals:
    // A click on the picture with exactly Shift, Ctrl and Alt held: USB is to end.
    void usbEndAsked();

private:
    void mouseDown(QMouseEvent* event);
    void mouseMove(QMouseEvent* event);
    void wheel(QWheelEvent* event);
    double areaHeight() const;
    int px(double twips) const;

    PictureWidget& picture;
    QWidget& area;
    PictureDrag drag;
    TimeAxisControl* timeAxis = nullptr;
    std::function<void()> redrawAxis;
};
