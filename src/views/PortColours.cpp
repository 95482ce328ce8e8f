/*
 * Builds the port colour tables from literal RGB rows at the first call of standard() and hands
 * every caller the same constant object.
 */
#include "PortColours.h"

namespace {
PortColours make()
{
    PortColours c;
    // The loop below writes entries 0 to 9 only, so this fill is what makes entry 10 black instead
    // of an invalid QColor.
    c.PortColour.fill(QColor(0, 0, 0));
    c.PortTint.fill(QColor(0, 0, 0));
    const int colour[10][3] = {{0, 0, 0},   {191, 96, 0}, {255, 0, 0},  {255, 128, 0},  {192, 192, 0},
                               {0, 128, 0}, {0, 0, 255},  {138, 43, 226}, {64, 64, 64}, {255, 20, 147}};
    const int tint[10][3] = {{128, 128, 128}, {255, 192, 128}, {255, 192, 192}, {255, 240, 192}, {255, 255, 128},
                             {192, 255, 192}, {128, 128, 255}, {218, 112, 214}, {192, 192, 192}, {255, 105, 180}};
    for (int i = 0; i < 10; ++i) {
        c.PortColour[i] = QColor(colour[i][0], colour[i][1], colour[i][2]);
        c.PortTint[i] = QColor(tint[i][0], tint[i][1], tint[i][2]);
    }
    return c;
}
}

const PortColours& PortColours::standard()
{
    static const PortColours colours = make();
    return colours;
}
