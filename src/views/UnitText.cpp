#include "UnitText.h"

#include "common/NumberText.h"

namespace UnitText {

double wholeTotal(double sum)
{
    return NumberText::wholeHalfEven(sum);
}

QString totalFigure(double value, const QLocale& locale)
{
    return NumberText::formatFixed(wholeTotal(value), 0, locale);
}

QString total(double value, DisplayUnit unit, const QString& currencySymbol, const QLocale& locale)
{
    const QString figure = totalFigure(value, locale);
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
