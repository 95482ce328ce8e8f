#include "UnitText.h"

#include "common/NumberText.h"

#include <cmath>

namespace UnitText {

double wholeTotal(double sum)
{
    // The hours are singles: their sum lands a hair beside the half that their figures (the
    // copy's rows, to thousandths) add up to. Taken to thousandths first, a half stays a half.
    return NumberText::wholeHalfEven(std::round(sum * 1000) / 1000);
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
