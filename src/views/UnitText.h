#pragma once
#include "common/DisplayUnit.h"
#include <QLocale>
#include <QString>

// The chosen display unit (Ah, kVAh, kWh or money) applied to usage figures.
namespace UnitText {
// A total as the file views print it: "1234kWh", or the currency symbol first ("€57").
QString total(double value, DisplayUnit unit, const QString& currencySymbol, const QLocale& locale = QLocale());
// A number in its shortest general form with the locale's decimal separator and no
// grouping (17.5, 20), as the charts' value labels show it.
QString shortNumber(double value, const QLocale& locale);
}
