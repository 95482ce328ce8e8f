#pragma once
#include "EditorRows.h"

#include <QLocale>
#include <QString>

struct PortRecord;
struct RenderContext;

// The per-port pass: picture height, editor texts, per-port totals, grand total and day totals.
namespace PortPass {
void run(RenderContext& ctx);
// The power factor as the file views' box shows it: two decimals.
QString pfBoxText(float pf, const QLocale& locale = QLocale());
// Port p's values in its row's boxes (name, voltage, power factor, use), all but the box the
// user is typing in: what is typed so far may be no value yet ("0.", an empty box).
void showPort(EditorRows& rows, int p, const PortRecord& port, const QLocale& locale = QLocale());
}
