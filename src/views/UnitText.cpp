#include "UnitText.h"

#include "common/NumberText.h"

namespace UnitText {

QString total(double value, int unit, const QString& currencySymbol, const QLocale& locale)
{
    const QString figure = NumberText::formatFixed(value, 0, locale);
    switch (unit) {
    case 0: return figure + QStringLiteral("Ah");
    case 1: return figure + QStringLiteral("kVAh");
    case 2: return figure + QStringLiteral("kWh");
    case 3: return currencySymbol + figure;
    default: return figure;
    }
}

QString shortNumber(double value, const QLocale& locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(plain.numberOptions() | QLocale::OmitGroupSeparator);
    return plain.toString(value, 'g', QLocale::FloatingPointShortest);
}

}
