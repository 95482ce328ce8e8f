#pragma once
struct RenderContext;

// Draws the live view: status panel and port table of the attached logger, or the connect page.
//
// Its columns and boxes are laid out from the font's measures; the picture widens
// (RenderContext::fitPictureWidth) where they need more than the window's room.
//
// What it needs from the window's EditorRows: lineBoxHeight (the smallest one-line box in
// the chosen font, which sets the line pitch), and
// activeKind/activeIndex/activeEdited kept current with the focus and the user's typing (a
// box being typed in keeps its text, and a USB name box the user is in). The user's own
// edits set the Tag marks; the view writes geometry, visibility and texts, and empties the
// marks once the logger reports the edited name (RS-232: at every render).
namespace LiveView {
void draw(RenderContext& ctx);
// What drawing does besides drawing, for a tick whose picture stays: an RS-232 logger's
// clock is checked as its drawing would check it.
void keepUp(RenderContext& ctx);
}
