#pragma once
#include <optional>

// Moving the picture up and down with the left button. y in the picture's coordinates.
class PictureDrag {
public:
    void mouseDown(bool leftButton, double y);
    // The button is released: the drag is over. The toolkit sends no move of its own when the
    // picture moves under the pointer, so a move still waiting to be swallowed never comes.
    void mouseUp();
    // The picture's new top, or nothing when the move leaves it where it is.
    std::optional<double> mouseMove(bool onlyLeftHeld, double y, double top, double pictureHeight,
                                    double innerHeight);
    // The mouse wheel moves the picture by `distance` (positive: towards its top), clamped
    // as a drag is. The picture's new top, or nothing when it stays where it is.
    static std::optional<double> wheel(double distance, double top, double pictureHeight, double innerHeight);
    // A top that uncovers nothing above the picture's top edge or below its bottom edge.
    static double clampTop(double top, double pictureHeight, double innerHeight);

    double DragStartY = 0;
    bool DragMoved = false;
};
