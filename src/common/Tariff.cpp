/*
 * Reads a tariff from JSON, writes it back, and works out prices and standing charges for given
 * days. fromJson passes one Reader down through periods, bands and their fields; the reason it
 * holds decides whether a tariff comes out at all. The lookups rely on the periods standing in
 * ascending order of first day, which the reading enforces and single() meets by having just one.
 * priceAt and standingOn find their period through periodOn, while standingOver walks the whole
 * list itself.
 */
#include "Tariff.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

namespace {

// Indexed by weekday minus 1. Reading and writing share this table, so a day that toJson writes is
// one that days() accepts.
const char* const kDayNames[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

// Monday = 1 .. Sunday = 7, or 0 for a text that names no day.
int weekdayNamed(const QString& name)
{
    // Letter case is ignored but blanks are not: the caller trims the name first.
    for (int day = 1; day <= 7; ++day)
        if (name.compare(QLatin1String(kDayNames[day - 1]), Qt::CaseInsensitive) == 0)
            return day;
    return 0;
}

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Reads one JSON object, keeping the path of the field being read for the reason of a refusal.
class Reader {
public:
    // Empty as long as nothing was refused; fromJson takes that as its sign of success and stops
    // reading periods once it is filled.
    QString why;

    bool fail(const QString& field, const QString& reason)
    {
        // The first reason stays, so a later failure cannot hide the field where reading went
        // wrong.
        if (why.isEmpty())
            why = field + QStringLiteral(": ") + reason;
        // Returning false lets a check record its reason and give up in one statement.
        return false;
    }

    // Every key of the object is one of `known`: a misspelt field must not pass unnoticed.
    bool onlyKnown(const QJsonObject& object, const QString& path, const QStringList& known)
    {
        // At the top level the path is empty and the key is named alone; deeper down the reason
        // reads like "periods[0].bands[1].hour".
        for (const QString& key : object.keys())
            if (!known.contains(key))
                return fail(path.isEmpty() ? key : path + QLatin1Char('.') + key, QStringLiteral("is not a field here"));
        return true;
    }

    bool amount(const QJsonObject& object, const QString& key, const QString& field, double* out)
    {
        // A missing key yields an undefined value, which is no number either, so a caller for
        // which the field is optional must test for it first. A number in quotes is refused too,
        // and *out keeps its value on any refusal.
        const QJsonValue value = object.value(key);
        if (!value.isDouble() || value.toDouble() < 0)
            return fail(field, QStringLiteral("is not a number of 0 or more"));
        *out = value.toDouble();
        return true;
    }

    // "Mon", "Sat-Mon" or several of them joined by ",": one band for each span.
    bool days(const QString& text, const QString& field, std::vector<std::pair<int, int>>* spans)
    {
        const QStringList parts = text.split(QLatin1Char(','));
        for (const QString& part : parts) {
            // "Mon" gives one end, used as both first and last; "Sat-Mon" gives 6 and 1, kept in
            // that order for covers() to wrap. Three ends, or an empty part as in "Mon,,Tue", come
            // out as 0 and are refused.
            const QStringList ends = part.split(QLatin1Char('-'));
            const int first = ends.size() <= 2 ? weekdayNamed(ends.front().trimmed()) : 0;
            const int last = ends.size() == 2 ? weekdayNamed(ends.back().trimmed()) : first;
            if (first == 0 || last == 0)
                return fail(field, quoted(text) + QStringLiteral(" is not a day or a span of days from Mon to Sun"));
            spans->emplace_back(first, last);
        }
        return true;
    }

    bool hours(const QString& text, const QString& field, Tariff::Band* band)
    {
        // Both hours need two digits, so "7-22" does not match. A text without a match becomes -1
        // below and falls to the range check.
        static const QRegularExpression form(QStringLiteral("^\\s*(\\d\\d)\\s*-\\s*(\\d\\d)\\s*$"));
        const QRegularExpressionMatch match = form.match(text);
        const int first = match.hasMatch() ? match.captured(1).toInt() : -1;
        const int end = match.hasMatch() ? match.captured(2).toInt() : -1;
        if (first < 0 || first > 24 || end < 0 || end > 24)
            return fail(field, quoted(text) + QStringLiteral(" is not HH-HH from 00 to 24"));
        // This also refuses "24-24", so a band that passes starts at 23 at the latest and covers
        // at least one hour. A night from 22 to 6 has to be given as "22-24" and "00-06".
        if (first >= end)
            return fail(field, quoted(text) + QStringLiteral(" does not end after it starts (hours past midnight are a band of their own, \"00-06\")"));
        band->firstHour = first;
        band->endHour = end;
        return true;
    }

    bool bands(const QJsonObject& period, const QString& path, std::vector<Tariff::Band>* out)
    {
        const QJsonValue value = period.value(QStringLiteral("bands"));
        if (!value.isArray() || value.toArray().isEmpty())
            return fail(path + QStringLiteral(".bands"), QStringLiteral("is not a list of one band or more"));
        const QJsonArray list = value.toArray();
        for (qsizetype i = 0; i < list.size(); ++i) {
            const QString at = path + QStringLiteral(".bands[%1]").arg(i);
            if (!list[i].isObject())
                return fail(at, QStringLiteral("is not a band (days, hours, price)"));
            const QJsonObject object = list[i].toObject();
            if (!onlyKnown(object, at, {QStringLiteral("days"), QStringLiteral("hours"), QStringLiteral("price")}))
                return false;
            const QJsonValue daysValue = object.value(QStringLiteral("days"));
            const QJsonValue hoursValue = object.value(QStringLiteral("hours"));
            if (!daysValue.isString())
                return fail(at + QStringLiteral(".days"), QStringLiteral("is not a text such as \"Mon-Fri\""));
            if (!hoursValue.isString())
                return fail(at + QStringLiteral(".hours"), QStringLiteral("is not a text such as \"07-22\""));
            Tariff::Band band;
            // One JSON band may become several: "Mon,Wed-Fri" gives the spans 1..1 and 3..5, each
            // stored with the same hours and price.
            std::vector<std::pair<int, int>> spans;
            if (!days(daysValue.toString(), at + QStringLiteral(".days"), &spans)
                || !hours(hoursValue.toString(), at + QStringLiteral(".hours"), &band)
                || !amount(object, QStringLiteral("price"), at + QStringLiteral(".price"), &band.price))
                return false;
            // Appending in the order of the text matters, because priceAt takes the first band
            // that covers the hour.
            for (const auto& [first, last] : spans) {
                band.firstWeekday = first;
                band.lastWeekday = last;
                out->push_back(band);
            }
        }
        return true;
    }

    // A period; the first may leave out "from" to apply from the beginning.
    bool period(const QJsonValue& value, qsizetype index, const QDate& previous, Tariff::Period* out)
    {
        const QString at = QStringLiteral("periods[%1]").arg(index);
        if (!value.isObject())
            return fail(at, QStringLiteral("is not a period (from, standing_per_day, bands)"));
        const QJsonObject object = value.toObject();
        if (!onlyKnown(object, at, {QStringLiteral("from"), QStringLiteral("standing_per_day"), QStringLiteral("bands")}))
            return false;
        const QJsonValue from = object.value(QStringLiteral("from"));
        // Only the first period may lack the key; its day then stays null. A "from" that is
        // present but not a text is refused even there.
        if (!from.isUndefined() || index > 0) {
            out->from = QDate::fromString(from.toString(), Qt::ISODate);
            if (!from.isString() || !out->from.isValid())
                return fail(at + QStringLiteral(".from"), QStringLiteral("is not a day YYYY-MM-DD"));
            // Equal days are refused as well, so the list is strictly ascending. If the period
            // before has no day, previous is a null QDate, which orders before every valid one,
            // and any day passes.
            if (index > 0 && out->from <= previous)
                return fail(at + QStringLiteral(".from"),
                            quoted(from.toString()) + QStringLiteral(" is not after the day of the period before it"));
        }
        // Without the key the charge stays at its default of 0, whereas the bands are required.
        if (object.contains(QStringLiteral("standing_per_day"))
            && !amount(object, QStringLiteral("standing_per_day"), at + QStringLiteral(".standing_per_day"),
                       &out->standingPerDay))
            return false;
        return bands(object, at, &out->bands);
    }
};

// The reverse of days() for a single span: 6 and 1 give "Sat-Mon", 3 and 3 give "Wed".
QString daysText(const Tariff::Band& band)
{
    QString text = QLatin1String(kDayNames[band.firstWeekday - 1]);
    if (band.lastWeekday != band.firstWeekday)
        text += QLatin1Char('-') + QLatin1String(kDayNames[band.lastWeekday - 1]);
    return text;
}

} // namespace

bool Tariff::Band::covers(int weekday, int hour) const
{
    // For a span that wraps, either side is enough: with 6..1, Sunday (7) passes the first test
    // and Monday (1) the second, while Wednesday (3) passes neither.
    const bool onDay = firstWeekday <= lastWeekday ? weekday >= firstWeekday && weekday <= lastWeekday
                                                   : weekday >= firstWeekday || weekday <= lastWeekday;
    return onDay && hour >= firstHour && hour < endHour;
}

Tariff Tariff::single(double pricePerKWh, const QString& currency)
{
    Tariff tariff;
    tariff.symbol = currency;
    // The default band already spans the whole week and all 24 hours, so only the price is set.
    Band band;
    band.price = pricePerKWh;
    tariff.list.push_back(Period{QDate(), 0, {band}});
    return tariff;
}

std::optional<Tariff> Tariff::fromJson(const QByteArray& json, QString* why)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    Reader reader;
    Tariff tariff;
    // Taking these values ahead of the checks does no harm: a document that is no object yields an
    // empty one, and both values are then undefined.
    const QJsonObject root = document.object();
    const QJsonValue currency = root.value(QStringLiteral("currency"));
    const QJsonValue periods = root.value(QStringLiteral("periods"));
    // Only the first check that applies reports. The branch with the empty statement has nothing
    // to add, since onlyKnown has already recorded its reason.
    if (error.error != QJsonParseError::NoError)
        reader.fail(QStringLiteral("JSON"), error.errorString() + QStringLiteral(" at character %1").arg(error.offset));
    else if (!document.isObject())
        reader.fail(QStringLiteral("JSON"), QStringLiteral("is not an object {\"currency\": ..., \"periods\": [...]}"));
    else if (!reader.onlyKnown(root, QString(), {QStringLiteral("currency"), QStringLiteral("periods")}))
        ;
    else if (!currency.isUndefined() && !currency.isString())
        reader.fail(QStringLiteral("currency"), QStringLiteral("is not a text such as \"€\""));
    else if (!periods.isArray() || periods.toArray().isEmpty())
        reader.fail(QStringLiteral("periods"), QStringLiteral("is not a list of one period or more"));
    else {
        tariff.symbol = currency.toString();
        const QJsonArray list = periods.toArray();
        for (qsizetype i = 0; i < list.size() && reader.why.isEmpty(); ++i) {
            Period period;
            // The day of the last accepted period goes in as the one the next must come after.
            if (reader.period(list[i], i, tariff.list.empty() ? QDate() : tariff.list.back().from, &period))
                tariff.list.push_back(std::move(period));
        }
    }
    if (!reader.why.isEmpty()) {
        // The caller may pass null for why; on success *why is left as it was.
        if (why)
            *why = reader.why;
        return std::nullopt;
    }
    return tariff;
}

QByteArray Tariff::toJson() const
{
    QJsonArray periods;
    for (const Period& period : list) {
        QJsonArray bands;
        // Each stored band is written on its own, so days once joined by "," come back as separate
        // bands with the same prices. Hours are padded to two digits, 7 as "07", as hours()
        // demands.
        for (const Band& band : period.bands)
            bands.append(QJsonObject{
                {QStringLiteral("days"), daysText(band)},
                {QStringLiteral("hours"),
                 QStringLiteral("%1-%2").arg(band.firstHour, 2, 10, QLatin1Char('0')).arg(band.endHour, 2, 10, QLatin1Char('0'))},
                {QStringLiteral("price"), band.price},
            });
        QJsonObject object{{QStringLiteral("standing_per_day"), period.standingPerDay}, {QStringLiteral("bands"), bands}};
        // A period without a day is written without the key, which reading accepts for the first
        // period.
        if (period.from.isValid())
            object.insert(QStringLiteral("from"), period.from.toString(Qt::ISODate));
        periods.append(object);
    }
    QJsonObject root{{QStringLiteral("periods"), periods}};
    if (!symbol.isEmpty())
        root.insert(QStringLiteral("currency"), symbol);
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

const Tariff::Period* Tariff::periodOn(const QDate& day) const
{
    // The last period whose first day is not after the day; a period without a first day
    // applies from the beginning.
    const auto after = std::upper_bound(list.begin(), list.end(), day, [](const QDate& d, const Period& p) {
        // A period without a day never counts as later, which keeps the search valid with such a
        // period at the front.
        return p.from.isValid() && d < p.from;
    });
    // The search stops at the first period starting after the day, so the one before it applies.
    // With periods from 1 January and 1 July, 15 March stops at the second and returns the first.
    // The pointer leads into the list and holds only while the list is unchanged.
    return after == list.begin() ? nullptr : &*(after - 1);
}

double Tariff::priceAt(const QDate& day, int hour) const
{
    const Period* period = periodOn(day);
    if (!period)
        return 0;
    const int weekday = day.dayOfWeek();
    // Order decides where bands overlap: a general band placed ahead of a narrower one would hide
    // it.
    for (const Band& band : period->bands)
        if (band.covers(weekday, hour))
            return band.price;
    return 0;
}

double Tariff::standingOn(const QDate& day) const
{
    const Period* period = periodOn(day);
    return period ? period->standingPerDay : 0;
}

double Tariff::standingOver(const QDate& first, const QDate& last) const
{
    // Each period's days inside first..last times its charge, not a sum day by day: a range
    // may span years.
    double total = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        // A period without a day is counted from the start of the range.
        const QDate from = list[i].from.isValid() ? std::max(list[i].from, first) : first;
        // A period ends the day before the next begins, so no day is charged twice.
        const QDate until = i + 1 < list.size() ? std::min(list[i + 1].from.addDays(-1), last) : last;
        // Periods outside the range, or a range whose last day is before its first, give from >
        // until and add nothing. The 1 counts both ends: 1 to 31 January is 30 days apart but 31
        // charges, 10.85 at 0.35 a day.
        if (from <= until)
            total += list[i].standingPerDay * double(from.daysTo(until) + 1);
    }
    return total;
}
