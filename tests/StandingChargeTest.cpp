#include "support/StagedFile.h"
#include "common/PeriodDate.h"
#include "views/StandingCharge.h"

#include <gtest/gtest.h>

namespace {

// Slots 1..80 are the hours from 2011-05-30 17:00 to 2011-06-03 00:00; port 2 logs 2 Ah an
// hour. At 0.5 a kWh and standing charges of 0.35 a day, 0.50 from 2 June.
struct ChargedFile : StagedFile {
    explicit ChargedFile(bool paper = false) : StagedFile(paper)
    {
        for (int s = 1; s <= 80; ++s)
            maker.setRecord(records++, 2, s, uint16_t(1000 + 20 * s));
        write(QDateTime(QDate(2011, 6, 3), QTime(0, 20)), 80);
        ctx.costText = QStringLiteral("0.5");
        ctx.tariffText = QStringLiteral(R"({"currency": "€", "periods": [
            {"from": "2011-01-01", "standing_per_day": 0.35, "bands": [{"days": "Mon-Sun", "hours": "00-24", "price": 0.5}]},
            {"from": "2011-06-02", "standing_per_day": 0.5, "bands": [{"days": "Mon-Sun", "hours": "00-24", "price": 0.5}]}]})");
        ctx.range = InstantRange{*PeriodDate::parse(QStringLiteral("2011-05-31T06"), false),
                                 *PeriodDate::parse(QStringLiteral("2011-06-02T18"), true)};
    }
    QString money(double amount) const { return StandingCharge::money(amount, ctx.shownCurrency(), ctx.locale); }
};

// The standing charge of the shown days (31 May to 2 June, a part-day at either end) is a
// line of its own under the money totals, with the total beside it, on screen and on paper;
// other units have none.
TEST(StandingCharge, TotalsAndFiguresShowTheStandingChargeOfTheShownDays)
{
    const struct Case {
        ViewButton view;
        bool paper;
    } cases[] = {{ViewButton::Totals, false}, {ViewButton::Totals, true}, {ViewButton::Figures, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.view) * 10 + c.paper);
        ChargedFile f(c.paper);
        f.renderAgain(c.view, DisplayUnit::Currency);
        ASSERT_FALSE(f.ctx.noData);
        const std::optional<StandingCharge> standing = StandingCharge::of(f.file, f.ctx, f.ctx.locale);
        ASSERT_TRUE(standing);
        EXPECT_EQ(standing->first, QDate(2011, 5, 31));
        EXPECT_EQ(standing->last, QDate(2011, 6, 2));
        EXPECT_DOUBLE_EQ(standing->amount, 0.35 + 0.35 + 0.5);
        // 61 hours of 2 Ah at 230 V and a power factor of 1, at 0.5 a kWh.
        EXPECT_NEAR(f.file.GrandTotal, 61 * 2 * 0.23 * 0.5, 1e-3);
        const QString total = f.money(f.file.GrandTotal + 1.2);
        if (c.view == ViewButton::Totals) {
            const RecordingTarget::Op* caption = f.target.findText(QStringLiteral(" Standing charge (3 days):"));
            ASSERT_NE(caption, nullptr);
            EXPECT_NE(f.target.findText(f.money(1.2)), nullptr);
            EXPECT_NE(f.target.findText(QStringLiteral(" Total with standing charge:")), nullptr);
            const RecordingTarget::Op* sum = f.target.findText(total);
            ASSERT_NE(sum, nullptr);
            EXPECT_GT(sum->y1, caption->y1) << "the total comes under the standing charge";
            if (!c.paper) {
                EXPECT_LE(sum->y2, f.ctx.pictureHeight) << "the picture holds both lines";
            }
        } else {
            EXPECT_NE(f.target.findText(QStringLiteral("Standing charge (3 days): ") + f.money(1.2)), nullptr);
            EXPECT_NE(f.target.findText(QStringLiteral("Total with standing charge: ") + total), nullptr);
        }

        f.renderAgain(c.view, DisplayUnit::Power);
        EXPECT_FALSE(StandingCharge::of(f.file, f.ctx, f.ctx.locale));
        for (const RecordingTarget::Op& op : f.target.ofKind(RecordingTarget::Op::Text))
            EXPECT_FALSE(op.text.contains(QStringLiteral("tanding charge"))) << op.text.toStdString();
    }
}

// Without a tariff of the user's own the cost box prices every hour and charges no standing charge.
TEST(StandingCharge, TheCostBoxAloneHasNoStandingCharge)
{
    ChargedFile f;
    f.ctx.tariffText.clear();
    f.renderAgain(ViewButton::Totals, DisplayUnit::Currency);
    EXPECT_FALSE(StandingCharge::of(f.file, f.ctx, f.ctx.locale));
    EXPECT_EQ(f.target.findText(QStringLiteral(" Standing charge (3 days):")), nullptr);
}

}
