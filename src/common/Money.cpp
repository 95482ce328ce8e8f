/*
 * Reads the price from a settings text and multiplies energy by it.
 */
#include "Money.h"

#include "NumberText.h"

namespace Money {

double costPerKWh(const QString& costText, const QLocale& locale)
{
    return NumberText::leadingNumber(costText, locale);
}

double forKWh(double kWh, double costPerKWh)
{
    return kWh * costPerKWh;
}

}
