#pragma once
#include <QLocale>
#include <QString>

struct RenderContext;

// The per-port pass: picture height, editor texts, per-port totals, grand total and day totals.
namespace PortPass {
void run(RenderContext& ctx);
// The power factor as the file views' box shows it: two decimals.
QString pfBoxText(float pf, const QLocale& locale = QLocale());
}
