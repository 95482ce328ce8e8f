#pragma once
#include "common/DisplayUnit.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <array>
#include <optional>

class Tariff;
struct LoadedFile;
struct ViewSettings;

// The standing charge over the local days a file view shows, from the day of its first shown
// hour to the day of its last: the line of its own that money totals carry, with the total.
struct StandingCharge {
    QDate first;
    QDate last;
    double amount = 0;

    int days() const { return int(first.daysTo(last)) + 1; }
    // The line's caption and the caption of the total with it.
    QString caption() const;
    static QString totalCaption();
    // Its line and the total's, caption and money figure each, over a grand total.
    std::array<std::pair<QString, QString>, 2> lines(double grandTotal, const QString& currencySymbol,
                                                     const QLocale& locale) const;
    // A money figure with its symbol, to the cent.
    static QString money(double amount, const QString& currencySymbol, const QLocale& locale);

    // Only money has one, and only where the tariff charges for those days.
    static std::optional<StandingCharge> of(const LoadedFile& file, const Tariff& tariff, DisplayUnit unit);
    // The same with the tariff the settings hold (the cost box's single price without one).
    static std::optional<StandingCharge> of(const LoadedFile& file, const ViewSettings& settings,
                                            const QLocale& locale);
};
