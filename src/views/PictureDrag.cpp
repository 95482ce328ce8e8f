/*
 * Works out where the picture's top goes when it is dragged or wheeled; the caller does the moving
 * and passes in the current top and heights. A drag keeps its state in DragStartY and DragMoved
 * between calls, the wheel keeps none.
 */
#include "PictureDrag.h"

#include <algorithm>

void PictureDrag::mouseDown(bool leftButton, double y)
{
    if (leftButton && !DragMoved)
        DragStartY = y;
}

void PictureDrag::mouseUp() { DragMoved = false; }

std::optional<double> PictureDrag::mouseMove(bool onlyLeftHeld, double y, double top, double pictureHeight,
                                             double innerHeight)
{
    if (!onlyLeftHeld)
        return std::nullopt;
    // Moving the picture under the pointer produces one move of its own: swallow it.
    if (DragMoved) {
        DragMoved = false;
        return std::nullopt;
    }
    if (pictureHeight <= innerHeight)
        return std::nullopt;
    DragMoved = true;
    // y is measured in the picture, so DragStartY stays valid as it moves: pressed at 100 and now
    // at 130, the top shifts by 30.
    return clampTop(top + y - DragStartY, pictureHeight, innerHeight);
}

std::optional<double> PictureDrag::wheel(double distance, double top, double pictureHeight, double innerHeight)
{
    const double moved = clampTop(top + distance, pictureHeight, innerHeight);
    if (moved == top)
        return std::nullopt;
    return moved;
}

double PictureDrag::clampTop(double top, double pictureHeight, double innerHeight)
{
    if (pictureHeight <= innerHeight)
        return 0;
    // A picture of 1000 in a window of 400 may have its top from -600 to 0.
    return std::clamp(top, innerHeight - pictureHeight, 0.0);
}
