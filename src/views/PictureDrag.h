#pragma once
#include <optional>

// Moving the picture up and down with the left button. y in the picture's coordinates.
class PictureDrag {
public:
    void mouseDown(bool leftButton, double y);
    // The picture's new top, or nothing when the move leaves it where it is.
    std::optional<double> mouseMove(bool onlyLeftHeld, double y, double top, double pictureHeight,
                                    double innerHeight);

    double DragStartY = 0;
    bool DragMoved = false;
};
