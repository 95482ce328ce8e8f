#pragma once
#include <QColor>
#include <array>

// Port colours: strong ones for bars, light tints for band backgrounds. Port p uses entry
// p mod 10; entry 10 stays black.
struct PortColours {
    std::array<QColor, 11> PortColour;
    std::array<QColor, 11> PortTint;

    static const PortColours& standard();
};
