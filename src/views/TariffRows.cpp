/*
 * Turns the rows of a tariff table into JSON text and back. On the way out, rows with the same
 * first day are gathered into one period even when they are not adjacent; on the way in, each band
 * becomes a row again. Both directions pass their numbers through a pair of helpers that let text
 * which is no number survive unchanged, and neither checks the tariff itself.
 */
#include "TariffRows.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

namespace {

// The point form is tried first, then the default locale's: "0.25" reads the same everywhere,
// while "0,25" needs a locale with a decimal comma.
QJsonValue figure(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (ok)
        return value;
    const double local = QLocale().toDouble(text.trimmed(), &ok);
    return ok ? QJsonValue(local) : QJsonValue(text);
}

// 15 significant digits bring a typed 0.1 back as "0.1" rather than a long binary fraction. A
// missing value gives an empty text.
QString figureText(const QJsonValue& value)
{
    return value.isDouble() ? QString::number(value.toDouble(), 'g', 15) : value.toString();
}

struct Period {
    QString from;
    QString standing;
    QJsonArray bands;
};

}

namespace TariffRows {

QByteArray toJson(const std::vector<Row>& rows, const QString& currency, QString* why)
{
    std::vector<Period> periods;
    for (const Row& row : rows) {
        const QString from = row.from.trimmed();
        // Periods match by their trimmed text, not as dates, so two spellings of one day make two
        // periods.
        auto period = std::find_if(periods.begin(), periods.end(), [&](const Period& p) { return p.from == from; });
        if (period == periods.end())
            period = periods.insert(periods.end(), Period{from, {}, {}});
        const QString standing = row.standingPerDay.trimmed();
        if (!standing.isEmpty()) {
            // Compared as figures, so "0.5" and "0.50" agree and the later spelling is kept. Blank
            // cells were passed over above and never conflict.
            if (!period->standing.isEmpty() && figure(period->standing) != figure(standing)) {
                // The index counts from 0, as in the JSON array.
                if (why)
                    *why = QStringLiteral("periods[%1].standing_per_day: its rows give %2 and %3")
                               .arg(period - periods.begin())
                               .arg(period->standing, standing);
                return {};
            }
            period->standing = standing;
        }
        period->bands.append(QJsonObject{{QStringLiteral("days"), row.days.trimmed()},
                                         {QStringLiteral("hours"), row.hours.trimmed()},
                                         {QStringLiteral("price"), figure(row.price)}});
    }
    QJsonArray list;
    // A period with no standing charge on any row is written with 0, so reading it back shows "0"
    // on its first row.
    for (const Period& p : periods)
        list.append(QJsonObject{{QStringLiteral("from"), p.from},
                                {QStringLiteral("standing_per_day"), p.standing.isEmpty() ? QJsonValue(0) : figure(p.standing)},
                                {QStringLiteral("bands"), p.bands}});
    return QJsonDocument(QJsonObject{{QStringLiteral("currency"), currency}, {QStringLiteral("periods"), list}})
        .toJson(QJsonDocument::Compact);
}

std::vector<Row> fromJson(const QByteArray& json, QString* currency)
{
    // Text that does not parse gives an empty object, which leaves the currency empty and the
    // loops below without work.
    const QJsonObject tariff = QJsonDocument::fromJson(json).object();
    if (currency)
        *currency = tariff.value(QStringLiteral("currency")).toString();
    std::vector<Row> rows;
    for (const QJsonValue& period : tariff.value(QStringLiteral("periods")).toArray()) {
        const QJsonObject p = period.toObject();
        const QString from = p.value(QStringLiteral("from")).toString();
        QString standing = figureText(p.value(QStringLiteral("standing_per_day")));
        for (const QJsonValue& band : p.value(QStringLiteral("bands")).toArray()) {
            const QJsonObject b = band.toObject();
            // The period's standing charge once, on its first row.
            rows.push_back({from, std::exchange(standing, QString()), b.value(QStringLiteral("days")).toString(),
                            b.value(QStringLiteral("hours")).toString(), figureText(b.value(QStringLiteral("price")))});
        }
    }
    return rows;
}

}
