#pragma once
#include "common/DisplayUnit.h"
#include <QLocale>
#include <QString>

// The chosen display unit (Ah, kVAh, kWh or money) applied to usage figures.
namespace UnitText {
// A port's total as every file view shows it, on screen, on paper and in the copy: the sum
// rounded to a whole number, halves to even. One rule, so that a port reads the same in the
// Detail band and in the Totals table. Kept in a double: a total is never cut at an integer's
// range.
double wholeTotal(double sum);
// Its figure alone, without grouping: "1234".
QString totalFigure(double value, const QLocale& locale = QLocale());
// A total as the file views print it, the figure with its unit: "1234kWh", or the currency
// symbol first ("€57").
QString total(double value, DisplayUnit unit, const QString& currencySymbol, const QLocale& locale = QLocale());
// A number in its shortest general form with the locale's decimal separator and no
// grouping (17.5, 20), as the charts' value labels show it.
QString shortNumber(double value, const QLocale& locale);
}
