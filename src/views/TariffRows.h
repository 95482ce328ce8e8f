#pragma once
#include <QByteArray>
#include <QString>
#include <vector>

// The settings panel's tariff table as plain rows: one band a row, the rows of a period
// sharing its first day, its standing charge given on any of them. The tariff's JSON text
// is made from the rows and read back into them; whether it is a valid tariff is
// Tariff::fromJson's to say.
namespace TariffRows {
struct Row {
    QString from;
    QString standingPerDay;
    QString days;
    QString hours;
    QString price;

    bool operator==(const Row&) const = default;
};

// The tariff's JSON text of the rows and currency, the periods in the order of their first
// rows. A figure that does not read as a number goes in as its text, so that the tariff's
// own check names it. Where a period's rows give two standing charges, the text is empty
// and *why names the period.
QByteArray toJson(const std::vector<Row>& rows, const QString& currency, QString* why);
// The rows and currency of a tariff's JSON text (none for a text that is not one).
std::vector<Row> fromJson(const QByteArray& json, QString* currency);
}
