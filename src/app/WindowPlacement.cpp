/*
 * Converts the window's frame position and client size between pixels and twips, and moves them
 * between the widget and the settings store. startAtDesign() has to come first, because restore()
 * falls back on the placement the window has at that moment. repair() follows restore() and raises
 * values that are too small, which restore() lets through.
 */
#include "WindowPlacement.h"

#include "StartUp.h"
#include "common/NumberText.h"
#include "common/SettingsSchema.h"
#include "common/SettingsStore.h"
#include "views/ShowData.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

WindowPlacement::WindowPlacement(QWidget& window, SettingsStore& store, double twipsPerPixel)
    : window(window), settings(store), tpp(twipsPerPixel)
{
}

// Rounds to the nearest pixel: at 15 twips per pixel, 4000 twips give 267.
int WindowPlacement::px(double twips) const { return int(std::lround(twips / tpp)); }

QRectF WindowPlacement::design()
{
    auto number = [](Setting key) { return SettingsSchema::defaultText(key).toDouble(); };
    return {number(Setting::WindowLeft), number(Setting::WindowTop), number(Setting::WindowWidth),
            number(Setting::WindowHeight)};
}

void WindowPlacement::startAtDesign()
{
    window.setMinimumSize(px(ShowData::kMinWindowWidth), px(ShowData::kMinWindowHeight));
    apply(design());
}

QRectF WindowPlacement::current() const
{
    return {window.x() * tpp, window.y() * tpp, window.width() * tpp, window.height() * tpp};
}

void WindowPlacement::apply(const QRectF& twips)
{
    window.move(px(twips.left()), px(twips.top()));
    window.resize(px(twips.width()), px(twips.height()));
}

void WindowPlacement::restore()
{
    QRectF place = current();
    // A value beyond every screen is not used: a window a million pixels wide takes gigabytes,
    // one placed past the desktop cannot be seen. The design placement always fits.
    QRectF desktop = design().united(QRectF(0, 0, 1, 1));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect all = screen->virtualGeometry();
        // The union keeps the design placement inside the limits even on a small screen, and
        // covers secondary screens. A desktop 1920 pixels wide reaches 28800 twips at 15 per
        // pixel.
        desktop = desktop.united(QRectF(all.x() * tpp, all.y() * tpp, all.width() * tpp, all.height() * tpp));
    }
    // Nothing stored reads as the design placement, which the window still has.
    auto value = [this](Setting key, double current, double most) {
        // The finite test also stops minus infinity, which would pass the upper limit.
        const auto stored = NumberText::toSingle(settings.read(key));
        return stored && std::isfinite(*stored) && *stored <= most ? double(*stored) : current;
    };
    // Top, left, height, width, each on its own.
    place.moveTop(value(Setting::WindowTop, place.top(), desktop.bottom()));
    // Moving keeps the size, whereas setLeft() would change the width.
    place.moveLeft(value(Setting::WindowLeft, place.left(), desktop.right()));
    place.setHeight(value(Setting::WindowHeight, place.height(), desktop.height()));
    place.setWidth(value(Setting::WindowWidth, place.width(), desktop.width()));
    apply(place);
}

void WindowPlacement::repair() { apply(StartUp::repairPlacement(current())); }

void WindowPlacement::store()
{
    const QRectF place = current();
    // Six significant digits are kept, so 12345.678 is stored as 12345.7.
    settings.write(Setting::WindowTop, QString::number(float(place.top())));
    settings.write(Setting::WindowLeft, QString::number(float(place.left())));
    settings.write(Setting::WindowHeight, QString::number(float(place.height())));
    settings.write(Setting::WindowWidth, QString::number(float(place.width())));
}

bool WindowPlacement::normal() const
{
    // States are flags that can be combined, so bits are tested rather than one value compared.
    return !(window.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

void WindowPlacement::holdLeastSize()
{
    if (!normal())
        return;
    // Each side grows separately: with a least size of 300 by 200, 250 by 500 becomes 300 by 500.
    // The resize event this causes finds nothing left to enlarge.
    const QSize least = window.minimumSize();
    if (window.width() < least.width() || window.height() < least.height())
        window.resize(std::max(window.width(), least.width()), std::max(window.height(), least.height()));
}
