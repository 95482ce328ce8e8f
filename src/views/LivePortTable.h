#pragma once
struct RenderContext;

// The lower part of the live view: one row per logger port with serial number, status,
// name box, present current, total in the display unit, voltage and power-factor boxes,
// and a bar of the current on a 0..60 A scale. Fills the live port tables of the logger
// state from the information answers.
namespace LivePortTable {
void draw(RenderContext& ctx, bool usb);
}
