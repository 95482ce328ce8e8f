#pragma once
class DrawTarget;
struct EditorRows;

// Draws the visible editors of the model as the window's boxes would look over the
// picture: for images rendered without a window, where no real widgets exist.
namespace EditorOverlay {
void draw(DrawTarget& target, const EditorRows& editors);
}
