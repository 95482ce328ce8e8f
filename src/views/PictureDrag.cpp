#include "PictureDrag.h"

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
    double moved = top + y - DragStartY;
    if (moved > 0)
        moved = 0;
    if (moved < innerHeight - pictureHeight)
        moved = innerHeight - pictureHeight;
    return moved;
}
