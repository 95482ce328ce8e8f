#include "UnitText.h"

#include "common/NumberText.h"

namespace UnitText {

QString total(double value, DisplayUnit unit, const QString& currencySymbol, const QLocale& locale)
{
    const QString figure = NumberText::formatFixed(value, 0, locale);
    switch (unit) {
    case DisplayUnit::Current: return figure + QStringLiteral("Ah");
    case DisplayUnit::ApparentPower: return figure + QStringLiteral("kVAh");
    case DisplayUnit::Power: return figure + QStringLiteral("kWh");
    case DisplayUnit::Currency: return currencySymbol + figure;
    }
    return figure;
}

QString shortNumber(double value, const QLocale& locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(plain.numberOptions() | QLocale::OmitGroupSeparator);
    return plain.toString(value, 'g', QLocale::FloatingPointShortest);
}

}
