/*
 * Checks the tariff from its JSON text to the money the views show. The first tests parse texts
 * with Tariff::fromJson, which gives either a tariff or a reason that starts with the path of the
 * wrong field, and then ask the result for prices and standing charges by day and hour. A round
 * trip through toJson follows. The last two go through ViewSettings and rendered views, where a
 * tariff has to win over the cost box and the computer's currency symbol. Most dates count from a
 * Monday through day, so an offset of 0 to 6 is also a weekday.
 */
#include "common/Tariff.h"
#include "support/StagedFile.h"
#include "views/TotalsColumns.h"
#include "views/ViewSettings.h"

#include <gtest/gtest.h>

namespace {

// Peak on weekdays 07:00 to 22:00, the rest at the low price; a standing charge of 0.35.
const char* const kTwoBands = R"({"currency": "€", "periods": [{"from": "2026-01-01", "standing_per_day": 0.35,
    "bands": [{"days": "Mon-Fri", "hours": "07-22", "price": 0.32}, {"days": "Mon-Sun", "hours": "00-24", "price": 0.21}]}]})";

// For texts that a test expects to be valid. A refusal is reported with its reason, and the test
// goes on with a default Tariff instead of reading an empty optional.
Tariff parsed(const char* json)
{
    QString why;
    const std::optional<Tariff> tariff = Tariff::fromJson(QByteArray(json), &why);
    EXPECT_TRUE(tariff) << why.toStdString();
    return tariff.value_or(Tariff());
}

// Monday 5 January 2026 and the days after it.
QDate day(int offset)
{
    return QDate(2026, 1, 5).addDays(offset);
}

} // namespace

// Each text has a single fault, and the reason must begin with the path of that field, its indexes
// counted from 0. The cases also set the limits of the format: unknown fields are refused, only
// the first period may leave out "from", and later periods must start strictly after the one
// before, so an equal date fails as well as an earlier one. Hours cannot run past midnight:
// "22-06" is refused, and a night rate needs two bands or a later band that covers the whole day.
TEST(Tariff, RefusesTextsThatAreNotValidNamingTheField)
{
    struct Case {
        const char* json;
        const char* why;
    };
    const Case cases[] = {
        {"{", "JSON: "},
        {"[]", "JSON: is not an object"},
        {R"({"periods": []})", "periods: is not a list of one period or more"},
        {R"({"currency": 3, "periods": [{"bands": [{"days": "Mon", "hours": "00-24", "price": 1}]}]})", "currency: "},
        {R"({"periods": [{"bands": [{"days": "Mon", "hours": "00-24", "price": 1}]}], "extra": 1})", "extra: is not a field here"},
        {R"({"periods": [{"from": "2026-02-30", "bands": [{"days": "Mon", "hours": "00-24", "price": 1}]}]})",
         "periods[0].from: is not a day YYYY-MM-DD"},
        {R"({"periods": [{"from": "2026-01-01", "bands": []}]})", "periods[0].bands: is not a list of one band or more"},
        {R"({"periods": [{"bands": [{"days": "Mon", "hours": "00-24", "price": 1}, {"days": "Mon", "hours": "07-25", "price": 1}]}]})",
         "periods[0].bands[1].hours: \"07-25\" is not HH-HH from 00 to 24"},
        {R"({"periods": [{"bands": [{"days": "Mon", "hours": "22-06", "price": 1}]}]})", "periods[0].bands[0].hours: \"22-06\" does not end"},
        {R"({"periods": [{"bands": [{"days": "Mon", "hours": "7-22", "price": 1}]}]})", "periods[0].bands[0].hours: \"7-22\" is not HH-HH"},
        {R"({"periods": [{"bands": [{"days": "Mon-Fun", "hours": "00-24", "price": 1}]}]})",
         "periods[0].bands[0].days: \"Mon-Fun\" is not a day or a span"},
        {R"({"periods": [{"bands": [{"days": "Mon-Tue-Wed", "hours": "00-24", "price": 1}]}]})", "periods[0].bands[0].days: "},
        {R"({"periods": [{"bands": [{"hours": "00-24", "price": 1}]}]})", "periods[0].bands[0].days: "},
        {R"({"periods": [{"bands": [{"days": "Mon", "hours": "00-24", "price": -1}]}]})",
         "periods[0].bands[0].price: is not a number of 0 or more"},
        {R"({"periods": [{"bands": [{"days": "Mon", "hours": "00-24", "price": "1"}]}]})", "periods[0].bands[0].price: "},
        {R"({"periods": [{"bands": [{"days": "Mon", "hours": "00-24", "price": 1, "prize": 1}]}]})",
         "periods[0].bands[0].prize: is not a field here"},
        {R"({"periods": [{"standing_per_day": "x", "bands": [{"days": "Mon", "hours": "00-24", "price": 1}]}]})",
         "periods[0].standing_per_day: "},
        {R"({"periods": [{"bands": [{"days": "Mon", "hours": "00-24", "price": 1}]},
                         {"bands": [{"days": "Mon", "hours": "00-24", "price": 1}]}]})",
         "periods[1].from: is not a day"},
        {R"({"periods": [{"from": "2026-03-01", "bands": [{"days": "Mon", "hours": "00-24", "price": 1}]},
                         {"from": "2026-03-01", "bands": [{"days": "Mon", "hours": "00-24", "price": 1}]}]})",
         "periods[1].from: \"2026-03-01\" is not after"},
        {R"({"periods": [{"from": "2026-03-01", "bands": [{"days": "Mon", "hours": "00-24", "price": 1}]},
                         {"from": "2026-02-01", "bands": [{"days": "Mon", "hours": "00-24", "price": 1}]}]})",
         "periods[1].from: \"2026-02-01\" is not after"},
    };
    for (const Case& k : cases) {
        // Declared inside the loop, so that a reason left from the case before cannot satisfy the
        // check.
        QString why;
        EXPECT_FALSE(Tariff::fromJson(QByteArray(k.json), &why)) << k.json;
        // Only the start is compared; cases that give just a path leave the rest of the wording
        // open.
        EXPECT_TRUE(why.startsWith(QString::fromUtf8(k.why))) << k.json << "\n gave: " << why.toStdString();
    }
    // The accepted edges: day names in lower case, a span that wraps past Sunday, a list with a
    // space after the comma, a price of 0, a band that ends at 24, and a first period without a
    // start.
    const char* const valid[] = {
        kTwoBands,
        R"({"periods": [{"bands": [{"days": "sat-mon, Wed", "hours": "00-01", "price": 0}]}]})",
        R"({"periods": [{"from": "2026-01-01", "bands": [{"days": "Sun", "hours": "23-24", "price": 2.5}]},
                        {"from": "2026-06-01", "standing_per_day": 0, "bands": [{"days": "Mon-Sun", "hours": "00-24", "price": 1}]}]})",
    };
    for (const char* json : valid) {
        QString why;
        EXPECT_TRUE(Tariff::fromJson(QByteArray(json), &why)) << json << "\n gave: " << why.toStdString();
    }
}

// The second band covers the peak hours as well, so this rests on the order of the bands: the
// first that fits gives the price. The end hour is not part of a band: with "07-22", 21:00 still
// costs 0.32 and 22:00 is back at 0.21.
TEST(Tariff, TwoBandsPriceWeekdayPeaksAndTheRestAtTheLowPrice)
{
    const Tariff tariff = parsed(kTwoBands);
    EXPECT_EQ(tariff.currency(), QString::fromUtf8("€"));
    EXPECT_DOUBLE_EQ(tariff.priceAt(day(0), 6), 0.21);  // Monday 06:00
    EXPECT_DOUBLE_EQ(tariff.priceAt(day(0), 7), 0.32);  // Monday 07:00
    EXPECT_DOUBLE_EQ(tariff.priceAt(day(4), 21), 0.32); // Friday 21:00
    EXPECT_DOUBLE_EQ(tariff.priceAt(day(4), 22), 0.21); // Friday 22:00
    EXPECT_DOUBLE_EQ(tariff.priceAt(day(5), 12), 0.21); // Saturday noon
    EXPECT_DOUBLE_EQ(tariff.priceAt(day(6), 23), 0.21); // Sunday 23:00
    // Before the first period nothing is priced or charged.
    EXPECT_DOUBLE_EQ(tariff.priceAt(QDate(2025, 12, 31), 12), 0);
    EXPECT_DOUBLE_EQ(tariff.standingOn(QDate(2025, 12, 31)), 0);
    EXPECT_DOUBLE_EQ(tariff.standingOn(QDate(2026, 1, 1)), 0.35);
    // Both ends of the range count, which makes five days, but 30 and 31 December lie before the
    // first period. Three days at 0.35 remain, 1.05 in all.
    EXPECT_DOUBLE_EQ(tariff.standingOver(QDate(2025, 12, 30), QDate(2026, 1, 3)), 3 * 0.35);
}

// A period has no end of its own: it holds until the next one starts, and the last holds for good.
// The change comes at midnight, so 6 January 23:00 costs 0.2 and 7 January 00:00 costs 0.3.
TEST(Tariff, ASecondPeriodPricesFromItsFirstDayOn)
{
    const Tariff tariff = parsed(R"({"periods": [
        {"from": "2026-01-01", "standing_per_day": 0.5, "bands": [{"days": "Mon-Sun", "hours": "00-24", "price": 0.2}]},
        {"from": "2026-01-07", "standing_per_day": 0.25, "bands": [{"days": "Mon-Sun", "hours": "00-24", "price": 0.3}]}]})");
    EXPECT_DOUBLE_EQ(tariff.priceAt(day(1), 23), 0.2); // Tuesday 6 January, the last day before
    EXPECT_DOUBLE_EQ(tariff.priceAt(day(2), 0), 0.3);
    EXPECT_DOUBLE_EQ(tariff.priceAt(QDate(2027, 1, 1), 0), 0.3);
    EXPECT_DOUBLE_EQ(tariff.standingOn(day(1)), 0.5);
    EXPECT_DOUBLE_EQ(tariff.standingOn(day(2)), 0.25);
    // 1..6 January at 0.5, 7..10 January at 0.25; a range inside one period alone.
    EXPECT_DOUBLE_EQ(tariff.standingOver(QDate(2025, 12, 1), QDate(2026, 1, 10)), 6 * 0.5 + 4 * 0.25);
    EXPECT_DOUBLE_EQ(tariff.standingOver(QDate(2026, 1, 8), QDate(2026, 1, 9)), 2 * 0.25);
    // A range that ends before it starts costs nothing, rather than a negative charge.
    EXPECT_DOUBLE_EQ(tariff.standingOver(QDate(2026, 1, 9), QDate(2026, 1, 8)), 0);
}

// Unlike the two-band tariff, this one leaves gaps, and an hour that no band covers costs 0.
// Wednesday and Friday are priced for the single hour from 12:00, so both are 0 in the table for
// 23:00.
TEST(Tariff, DaysWrapPastSundayAndHoursRunToMidnight)
{
    const Tariff tariff = parsed(R"({"periods": [{"bands": [
        {"days": "Sat-Mon", "hours": "00-24", "price": 1}, {"days": "Wed,Fri", "hours": "12-13", "price": 2}]}]})");
    const double expected[7] = {1, 0, 0, 0, 0, 1, 1}; // Monday .. Sunday at 23:00
    for (int i = 0; i < 7; ++i)
        EXPECT_DOUBLE_EQ(tariff.priceAt(day(i), 23), expected[i]) << i;
    EXPECT_DOUBLE_EQ(tariff.priceAt(day(5), 0), 1);
    EXPECT_DOUBLE_EQ(tariff.priceAt(day(2), 12), 2);
    EXPECT_DOUBLE_EQ(tariff.priceAt(day(4), 12), 2);
    // Friday 13:00 is the end of "12-13" and already outside it.
    EXPECT_DOUBLE_EQ(tariff.priceAt(day(4), 13), 0);
    // Thursday lies between the two listed days: a comma makes a list, not a span.
    EXPECT_DOUBLE_EQ(tariff.priceAt(day(3), 12), 0);
}

TEST(Tariff, SingleAndJsonTextKeepEveryField)
{
    const Tariff one = Tariff::single(0.25, QStringLiteral("$"));
    // A single price has no first day, so even 1900 is priced, where a tariff with a "from" would
    // give 0 before it.
    EXPECT_DOUBLE_EQ(one.priceAt(QDate(1900, 1, 1), 0), 0.25);
    EXPECT_DOUBLE_EQ(one.priceAt(QDate(2100, 12, 31), 23), 0.25);
    EXPECT_DOUBLE_EQ(one.standingOver(QDate(2000, 1, 1), QDate(2001, 1, 1)), 0);
    for (const Tariff& tariff : {one, parsed(kTwoBands)}) {
        QString why;
        const std::optional<Tariff> again = Tariff::fromJson(tariff.toJson(), &why);
        // ASSERT, because the lines below read through the optional; the size checks further down
        // likewise guard the indexing after them.
        ASSERT_TRUE(again) << why.toStdString() << "\n" << tariff.toJson().toStdString();
        EXPECT_EQ(again->toJson(), tariff.toJson());
        EXPECT_EQ(again->currency(), tariff.currency());
        ASSERT_EQ(again->periods().size(), tariff.periods().size());
        // Equal texts are not proof enough: a field that toJson left out would be missing from
        // both. Comparing the parsed fields one by one finds such a loss.
        for (size_t p = 0; p < tariff.periods().size(); ++p) {
            const Tariff::Period& a = again->periods()[p];
            const Tariff::Period& b = tariff.periods()[p];
            EXPECT_EQ(a.from, b.from);
            EXPECT_DOUBLE_EQ(a.standingPerDay, b.standingPerDay);
            ASSERT_EQ(a.bands.size(), b.bands.size());
            for (size_t i = 0; i < a.bands.size(); ++i) {
                EXPECT_EQ(a.bands[i].firstWeekday, b.bands[i].firstWeekday);
                EXPECT_EQ(a.bands[i].lastWeekday, b.bands[i].lastWeekday);
                EXPECT_EQ(a.bands[i].firstHour, b.bands[i].firstHour);
                EXPECT_EQ(a.bands[i].endHour, b.bands[i].endHour);
                EXPECT_DOUBLE_EQ(a.bands[i].price, b.bands[i].price);
            }
        }
    }
}

// Price and currency fall back separately. A text that is not valid gives both from the settings,
// 0.3 and "#"; the last case is valid but names no currency, so its price of 2 is shown with "#".
TEST(Tariff, TheUsersOwnWhenValidElseTheCostBoxAndItsCurrencyWhenItNamesOne)
{
    ViewSettings s;
    s.costText = QStringLiteral("0.3");
    s.currencySymbol = QStringLiteral("#");
    struct Case {
        const char* json;
        double price;
        const char* currency;
    };
    const Case cases[] = {
        {"", 0.3, "#"},
        {"{", 0.3, "#"},
        {kTwoBands, 0.32, "€"},
        {R"({"periods": [{"bands": [{"days": "Mon-Sun", "hours": "00-24", "price": 2}]}]})", 2, "#"},
    };
    for (const Case& k : cases) {
        s.tariffText = QString::fromUtf8(k.json);
        // Monday noon is a peak hour, hence 0.32 for the two bands. The C locale has the point as
        // its decimal sign, which fits the "0.3" in costText.
        EXPECT_DOUBLE_EQ(s.tariff(QLocale::c()).priceAt(day(0), 12), k.price) << k.json;
        EXPECT_EQ(s.shownCurrency(), QString::fromUtf8(k.currency)) << k.json;
    }
}

// The views show money with the tariff's currency symbol, not the computer's.
TEST(Tariff, ViewsShowMoneyInTheTariffsCurrency)
{
    StagedFile f;
    f.logPort(1, 1, 30);
    // Differs from the tariff's symbol on purpose, so a view that took the computer's currency
    // would fail the checks below.
    f.ctx.currencySymbol = QStringLiteral("#");
    f.ctx.tariffText = QString::fromUtf8(kTwoBands);
    // June 2026 lies inside the tariff's only period, which starts on 1 January.
    f.write(QDateTime(QDate(2026, 6, 1), QTime(0, 20)), 30);
    f.renderAgain(ViewButton::Figures, DisplayUnit::Currency);
    EXPECT_NE(f.target.findText(QString::fromUtf8("Figures in €")), nullptr);
    f.renderAgain(ViewButton::Totals, DisplayUnit::Currency);
    EXPECT_TRUE(TotalsColumns::totalText(f.ctx, 1).startsWith(QString::fromUtf8("€"))) << TotalsColumns::totalText(f.ctx, 1).toStdString();
    EXPECT_EQ(f.ctx.UnitPrefix, QString::fromUtf8(" € "));
}
