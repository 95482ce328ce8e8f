#pragma once
#include <QLocale>
#include <QString>

struct EditorRows;
struct RenderContext;

// The lower part of the live view: one row per logger port with serial number, status,
// name box, present current, total in the display unit, voltage and power-factor boxes,
// and a bar of the current on a 0..60 A scale. Fills the live port tables of the logger
// state from the information answers.
namespace LivePortTable {
void draw(RenderContext& ctx, bool usb);
// The defaults go into live row `row`'s voltage and power-factor boxes where the box is empty
// or reads as 0; whatever else the user typed stays.
void fillDefaults(EditorRows& editors, int row, const QString& voltDefault, const QString& pfDefault,
                  const QLocale& locale);
}
