/*
 * Paints the visible editor boxes straight onto a drawing target. Each row's text boxes and check
 * box, then the device name, are drawn from the geometry, text and marks in the model, which is
 * only read. Coordinates are used as they stand, so the target's scale must be in the twips that
 * the geometry uses.
 */
#include "EditorOverlay.h"

#include "BoxText.h"
#include "DrawTarget.h"
#include "EditorRows.h"

#include <algorithm>

namespace {

const QColor kMarked(192, 192, 192);
const QColor kFrame(122, 122, 122);
constexpr double kPadding = 45; // twips between the frame and the text

// The text in the size the window's box would give it: the chosen font or the largest
// smaller size its text fits in (wrapped when even the smallest is too wide).
void drawTextBox(DrawTarget& target, const EditorBox& box, bool rightAligned)
{
    const QRectF r = box.geometry;
    // A box with a pending-edit mark in its own Tag is filled grey instead of white.
    target.fillBox(r.left(), r.top(), r.right(), r.bottom(), box.Tag.isEmpty() ? QColor(Qt::white) : kMarked);
    target.box(r.left(), r.top(), r.right(), r.bottom(), kFrame);
    const double chosen = target.fontSize();
    // The padding is taken off both sides of the width, while the full height is offered to the
    // text.
    const BoxText set = BoxText::fit(target, box.text, r.width() - 2 * kPadding, r.height());
    target.setFontSize(set.size);
    const double lineHeight = target.textHeight();
    // Centres the block of lines: one line of 225 in a box 315 high starts 45 below the top.
    double y = r.top() + (r.height() - lineHeight * double(set.lines.size())) / 2;
    for (const QString& line : set.lines) {
        // Right alignment measures each line by itself, in the size set above.
        const double x = rightAligned ? r.right() - kPadding - target.textWidth(line) : r.left() + kPadding;
        target.setCurrent(x, y);
        target.print(line);
        y += lineHeight;
    }
    // Without this the next box would start its fitting from this box's reduced size.
    target.setFontSize(chosen);
}

void drawCheckBox(DrawTarget& target, const EditorBox& box)
{
    const QRectF r = box.geometry;
    // The square takes 60% of the shorter side: a box 315 high and wider than that gets a square
    // of 189, starting 63 below its top.
    const double side = std::min(r.height(), r.width()) * 0.6;
    const double left = r.left() + kPadding;
    const double top = r.top() + (r.height() - side) / 2;
    target.fillBox(left, top, left + side, top + side, Qt::white);
    target.box(left, top, left + side, top + side, kFrame);
    if (box.checked) {
        // The tick is two strokes that meet at the low point, placed as fractions of the square so
        // that it scales with it.
        target.line(left + side * 0.2, top + side * 0.5, left + side * 0.45, top + side * 0.8);
        target.line(left + side * 0.45, top + side * 0.8, left + side * 0.85, top + side * 0.2);
    }
}

}

namespace EditorOverlay {

void draw(DrawTarget& target, const EditorRows& editors)
{
    for (int i = 0; i < EditorRows::kRows; ++i) {
        if (editors.Inp[i].visible)
            drawTextBox(target, editors.Inp[i], false);
        if (editors.Volt[i].visible)
            drawTextBox(target, editors.Volt[i], true);
        if (editors.PF[i].visible)
            drawTextBox(target, editors.PF[i], true);
        if (editors.ChkUse[i].visible)
            drawCheckBox(target, editors.ChkUse[i]);
    }
    if (editors.DevName.visible)
        drawTextBox(target, editors.DevName, false);
}

}
