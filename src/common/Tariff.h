#pragma once
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

// What energy cost at the prices that applied: a currency symbol and price periods, each from
// its first day on (until the next begins), with a standing charge per day and bands of
// weekdays, hours of the day and a price per kWh. The first band that matches an hour prices
// it. Without a tariff of the user's own, the "Cost per kWh" box is a tariff of one band for
// every hour (single()). Kept as JSON text (the setting "Tariff", `--tariff FILE.json`):
//   {"currency": "€",
//    "periods": [{"from": "2026-01-01", "standing_per_day": 0.35,
//                 "bands": [{"days": "Mon-Fri", "hours": "07-22", "price": 0.32},
//                           {"days": "Mon-Sun", "hours": "00-24", "price": 0.21}]}]}
// "hours" "07-22" covers the hours that start at 07:00 to 21:00; "days" is a day or a span of
// days, Mon..Sun, a span such as "Sat-Mon" wrapping past Sunday, or several joined by ",".
class Tariff {
public:
    struct Band {
        int firstWeekday = 1; // Monday = 1 .. Sunday = 7, as QDate::dayOfWeek
        int lastWeekday = 7;  // may be below firstWeekday: the span wraps past Sunday
        int firstHour = 0;    // 0..23
        int endHour = 24;     // 1..24, after the last hour covered
        double price = 0;     // per kWh
        bool covers(int weekday, int hour) const;
    };
    struct Period {
        QDate from;
        double standingPerDay = 0;
        std::vector<Band> bands;
    };

    // One band for every hour at this price, no standing charge, from the beginning of time.
    static Tariff single(double pricePerKWh, const QString& currency = QString());
    // The tariff a JSON text holds; none with the reason in *why, naming the field
    // ("periods[0].bands[1].hours: ...").
    static std::optional<Tariff> fromJson(const QByteArray& json, QString* why);
    QByteArray toJson() const;

    const QString& currency() const { return symbol; }
    const std::vector<Period>& periods() const { return list; }

    // The price per kWh of a local day and hour (0..23); 0 before the first period or where no
    // band matches.
    double priceAt(const QDate& day, int hour) const;
    // The standing charge of a local day (0 before the first period).
    double standingOn(const QDate& day) const;
    // The standing charges of the local days first..last, both included.
    double standingOver(const QDate& first, const QDate& last) const;

private:
    const Period* periodOn(const QDate& day) const;

    QString symbol;
    std::vector<Period> list; // by first day
};
