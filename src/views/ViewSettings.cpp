/*
 * Chooses what prices the hours and which currency symbol is shown: a tariff text that parses
 * wins, otherwise the cost box's single price and the stored symbol.
 */
#include "ViewSettings.h"

#include "common/Money.h"

namespace {

std::optional<Tariff> usersOwn(const QString& text)
{
    return text.isEmpty() ? std::nullopt : Tariff::fromJson(text.toUtf8(), nullptr);
}

}

Tariff ViewSettings::tariff(const QLocale& locale) const
{
    return usersOwn(tariffText).value_or(Tariff::single(Money::costPerKWh(costText, locale), currencySymbol));
}

QString ViewSettings::shownCurrency() const
{
    const std::optional<Tariff> own = usersOwn(tariffText);
    return own && !own->currency().isEmpty() ? own->currency() : currencySymbol;
}
