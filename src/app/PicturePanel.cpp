/*
 * Turns positions in twips into pixel geometry for the picture and its controls, and mouse and
 * wheel events into vertical scrolling. The constructor hangs its handlers on the picture's event
 * hooks; they pass events to the time axis, once followTimeAxis() has given one, and use
 * PictureDrag to work out a new top, which may be none. Around a render, describeLogo() reports
 * the logo's size beforehand and placeLogo() moves it to the place worked out.
 */
#include "PicturePanel.h"

#include "FitFont.h"
#include "PictureWidget.h"
#include "TimeAxisControl.h"
#include "views/RenderContext.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <algorithm>
#include <cmath>

PicturePanel::PicturePanel(PictureWidget& picture, QWidget& area, QObject* parent)
    : QObject(parent), picture(picture), area(area)
{
    // These lambdas hold this, so the panel has to outlive the picture's last mouse or wheel
    // event.
    picture.mouseDown = [this](QMouseEvent* e) { mouseDown(e); };
    picture.mouseMove = [this](QMouseEvent* e) { mouseMove(e); };
    picture.wheel = [this](QWheelEvent* e) { wheel(e); };
    picture.mouseUp = [this](QMouseEvent* e) {
        if (e->button() == Qt::LeftButton)
            drag.mouseUp();
        if (timeAxis && timeAxis->release(*e))
            redrawAxis();
    };
    picture.doubleClick = [this](QMouseEvent* e) {
        if (timeAxis && timeAxis->doubleClick(*e))
            redrawAxis();
    };
}

void PicturePanel::followTimeAxis(TimeAxisControl& axis, std::function<void()> redraw)
{
    // Set together with redrawAxis, which the handlers call without a check once timeAxis is not
    // null; an empty function would throw there.
    timeAxis = &axis;
    redrawAxis = std::move(redraw);
}

int PicturePanel::px(double twips) const { return picture.px(twips); }
double PicturePanel::areaHeight() const { return area.height() * picture.twipsPerPixel(); }

void PicturePanel::place(double left, double top, double width) { picture.place(left, top, width); }

// Gives back whole pixels, not the twips that were set: at 15 twips a pixel, setTop(1510) moves to
// pixel 101 and top() returns 1515.
double PicturePanel::top() const { return picture.y() * picture.twipsPerPixel(); }
void PicturePanel::setTop(double top) { picture.move(picture.x(), px(top)); }

void PicturePanel::setButtonVisible(FrameButton button, bool visible) { picture.button(button)->setVisible(visible); }

void PicturePanel::placeButton(FrameButton button, double left, double width, const QFont& font)
{
    QPushButton* b = picture.button(button);
    // The geometry goes first, as the caption is then fitted to the button's width; the height
    // stays what it was.
    b->setGeometry(px(left), 0, px(width), b->height());
    FitFont::button(b, font);
}

double PicturePanel::buttonHeight(FrameButton button) const
{
    return picture.button(button)->height() * picture.twipsPerPixel();
}

void PicturePanel::placeProgress(double left, double top, double width, double height)
{
    picture.ProgressContainer->setGeometry(px(left), px(top), px(width), px(height));
}

// isHidden() tells the container's own state, so the answer does not depend on whether the window
// is on the screen.
bool PicturePanel::progressShown() const { return !picture.ProgressContainer->isHidden(); }

void PicturePanel::setProgress(bool shown, int scaleWidth, int filled)
{
    QWidget* container = picture.ProgressContainer;
    container->setVisible(shown);
    if (!shown || scaleWidth <= 0)
        return;
    // A bar of 10 in a scale of 50 fills 40 pixels of a container 200 wide. The return above keeps
    // a zero scale out of the division and a negative one out of std::clamp, whose bounds must be
    // in order.
    const int width = int(std::lround(double(container->width()) * std::clamp(filled, 0, scaleWidth) / scaleWidth));
    picture.Progress->setGeometry(0, 0, width, container->height());
}

void PicturePanel::setNameBoxBackground(int row, const QColor& colour)
{
    QLineEdit* box = picture.Inp[size_t(row)];
    if (!box || box->palette().color(QPalette::Base) == colour)
        return;
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, colour);
    box->setPalette(palette);
}

void PicturePanel::showLogo(const QString& path)
{
    QPixmap logo(path);
    if (logo.isNull())
        return;
    picture.LogoPic->setPixmap(logo);
    picture.LogoPic->adjustSize();
    picture.LogoPic->show();
}

void PicturePanel::hideLogo() { picture.LogoPic->hide(); }

void PicturePanel::describeLogo(RenderContext& ctx) const
{
    const double tpp = picture.twipsPerPixel();
    // Goes by the pixmap and not by visibility: after hideLogo() the picture still counts as
    // loaded, so a later render can show it again.
    ctx.logoLoaded = !picture.LogoPic->pixmap().isNull();
    ctx.logoWidth = picture.LogoPic->width() * tpp;
    ctx.logoHeight = picture.LogoPic->height() * tpp;
}

void PicturePanel::placeLogo(const RenderContext& ctx)
{
    if (!ctx.logoVisible || !ctx.logoLoaded)
        return;
    picture.LogoPic->move(px(ctx.logoLeft), px(ctx.logoTop));
    picture.LogoPic->show();
}

void PicturePanel::applyFont(const QFont& font)
{
    picture.setFont(font);
    picture.DevName->setFont(font);
    for (int i = 0; i < PictureWidget::kRows && picture.Inp[size_t(i)]; ++i)
        for (QLineEdit* e : {picture.Inp[size_t(i)], picture.Volt[size_t(i)], picture.PF[size_t(i)]})
            e->setFont(font);
}

void PicturePanel::mouseDown(QMouseEvent* event)
{
    const auto all = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    // Meta is in the mask but not in the value compared, so holding it as well spoils the
    // combination. The press goes on to the drag and the axis either way.
    if ((event->modifiers() & (all | Qt::MetaModifier)) == all) {
        QApplication::beep();
        emit usbEndAsked();
    }
    drag.mouseDown(event->button() == Qt::LeftButton, event->position().y() * picture.twipsPerPixel());
    if (timeAxis)
        timeAxis->press(*event);
}

void PicturePanel::mouseMove(QMouseEvent* event)
{
    // Once zoomed, the sideways part of a drag pans the time axis; the picture still scrolls.
    if (timeAxis && timeAxis->move(*event))
        redrawAxis();
    const double tpp = picture.twipsPerPixel();
    const auto top = drag.mouseMove(event->buttons() == Qt::LeftButton, event->position().y() * tpp, picture.y() * tpp,
                                    picture.heightTwips(), areaHeight());
    if (top)
        picture.move(picture.x(), px(*top));
}

void PicturePanel::wheel(QWheelEvent* event)
{
    // Over a time axis, Ctrl and the wheel zoom instead of scrolling.
    if (timeAxis && timeAxis->hasAxis() && (event->modifiers() & Qt::ControlModifier)) {
        if (timeAxis->wheel(*event))
            redrawAxis();
        event->accept();
        return;
    }
    // Three lines of the chosen font a notch, or the pixels a touchpad reports.
    const double lines = event->angleDelta().y() / 120.0;
    // One notch is an angle of 120, so with a font 16 pixels high it scrolls 48 pixels, or 720
    // twips at 15 twips a pixel.
    const double pixels =
        event->pixelDelta().isNull() ? lines * 3 * picture.fontMetrics().height() : event->pixelDelta().y();
    // The this-> is needed: a bare top would name the variable being declared here.
    const auto top = PictureDrag::wheel(pixels * picture.twipsPerPixel(), this->top(), picture.heightTwips(), areaHeight());
    if (top)
        setTop(*top);
    event->accept();
}
