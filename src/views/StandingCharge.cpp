/*
 * Works out the standing charge for the days a file view covers and words it for display. The
 * settings overload of `of` fetches the tariff and hands it to the other, which turns the shown
 * slots into a first and last day and has the tariff sum the charge between them. TotalsTable
 * draws what `lines` returns, and leaves the lines out when `of` gives nothing.
 */
#include "StandingCharge.h"

#include "ViewSettings.h"
#include "common/NumberText.h"
#include "common/Tariff.h"
#include "files/LoadedFile.h"
#include "files/SlotClock.h"

#include <algorithm>

QString StandingCharge::caption() const
{
    return days() == 1 ? QStringLiteral("Standing charge (1 day):")
                       : QStringLiteral("Standing charge (%1 days):").arg(days());
}

QString StandingCharge::totalCaption() { return QStringLiteral("Total with standing charge:"); }

QString StandingCharge::money(double amount, const QString& currencySymbol, const QLocale& locale)
{
    return currencySymbol + NumberText::formatFixed(amount, 2, locale);
}

std::array<std::pair<QString, QString>, 2> StandingCharge::lines(double grandTotal, const QString& symbol,
                                                                 const QLocale& locale) const
{
    // The sum is formatted from unrounded amounts, so it can differ by a cent from the figures
    // shown: 10.004 plus 0.604 gives 10.61, beside 10.00 and 0.60.
    return {{{caption(), money(amount, symbol, locale)}, {totalCaption(), money(grandTotal + amount, symbol, locale)}}};
}

std::optional<StandingCharge> StandingCharge::of(const LoadedFile& f, const Tariff& tariff, DisplayUnit unit)
{
    // Per-sample files have no hourly slots, so no days of their own.
    if (unit != DisplayUnit::Currency || f.FileFormat != 2)
        return std::nullopt;
    // Slots are held to those present: -3 to 50 of 48 becomes 0 to 47. Without slots the last is
    // -1, so there is no charge.
    const int firstSlot = std::max(f.FirstSlot, 0);
    const int lastSlot = std::min(f.LastSlot, f.SlotCount - 1);
    if (lastSlot < firstSlot)
        return std::nullopt;
    const SlotClock clock(f.StartDate);
    StandingCharge charge;
    charge.first = clock.day(f.wallHour(firstSlot));
    charge.last = clock.day(f.wallHour(lastSlot));
    charge.amount = tariff.standingOver(charge.first, charge.last);
    if (!(charge.amount > 0))
        return std::nullopt;
    return charge;
}

std::optional<StandingCharge> StandingCharge::of(const LoadedFile& f, const ViewSettings& s, const QLocale& locale)
{
    if (s.unit != DisplayUnit::Currency)
        return std::nullopt;
    return of(f, s.tariff(locale), s.unit);
}
