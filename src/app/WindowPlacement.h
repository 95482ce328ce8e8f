#pragma once
#include <QRectF>

class QWidget;
class SettingsStore;

// Where the window stands, in twips (frame position, client size): its design placement,
// the stored placement put back at start-up, and the placement a render stores.
class WindowPlacement {
public:
    WindowPlacement(QWidget& window, SettingsStore& store, double twipsPerPixel);

    // Where the window stands before anything is stored.
    static QRectF design();
    // The least size a render lays out, then the design placement.
    void startAtDesign();
    QRectF current() const;
    void apply(const QRectF& twips);
    // The stored top, left, height and width, each where it fits on the screens.
    void restore();
    // Left and top at least 0, width and height at least 4000.
    void repair();
    void store();
    // Neither minimised, maximised nor full screen.
    bool normal() const;
    // A normal window below its least size is made that big: the size hints bind only where
    // a window manager honours them.
    void holdLeastSize();

private:
    int px(double twips) const;

    QWidget& window;
    SettingsStore& settings;
    double tpp;
};
