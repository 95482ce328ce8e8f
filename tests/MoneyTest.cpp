#include "cli/Commands.h"
#include "support/CapturedRun.h"
#include "support/StagedFile.h"
#include "views/LiveView.h"

#include <gtest/gtest.h>

namespace {

// Port 2 of a two-day file at 115 V and a power factor of 0.5 (from its side file), 50 Ah in
// every hour from 00:00 on Monday 30 May 2011 to 24:00 on Tuesday 31 May. An hour is
// 5.75 kVAh and 2.875 kWh; at a cost of 3 per kWh it costs 8.625, a day 207 and both days
// 414. Pricing kVAh instead would double every figure: with a power factor of 1 the two
// could not be told apart.
struct PricedPort : StagedFile {
    static constexpr const char* kCost = "3";

    PricedPort()
    {
        logPort(2, 1, 49, 500);
        annotate("2\t0\tPump\t\t115\t0.5\t0\t1\r\n");
        write(QDateTime(QDate(2011, 6, 1), QTime(0, 20)), 49);
        ctx.costText = QString::fromLatin1(kCost);
    }

    // The clipboard text as `orva copy FILE --unit N --cost 3` prints it, one row a list
    // of its tab-separated fields.
    QList<QList<QByteArray>> copyRows(DisplayUnit unit) const
    {
        const CapturedRun r = CapturedRun::of([&] {
            return Commands::copy({path(), QStringLiteral("--unit"), displayUnitText(unit), QStringLiteral("--cost"),
                                   QString::fromLatin1(kCost)});
        });
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        QList<QList<QByteArray>> rows;
        for (const QByteArray& row : r.out.split('\n'))
            rows.push_back(row.trimmed().split('\t'));
        return rows;
    }
    // Field `column` of the first row that starts with `head`.
    static QByteArray field(const QList<QList<QByteArray>>& rows, const QByteArray& head, int column)
    {
        for (const QList<QByteArray>& row : rows)
            if (row.value(0) == head)
                return row.value(column);
        return "<no row " + head + ">";
    }
    bool shows(const QString& text) const { return target.findText(text) != nullptr; }
    QString topTextStartingWith(const QString& prefix) const
    {
        QString text = QStringLiteral("<none>");
        double y = 0;
        for (const RecordingTarget::Op& op : target.ofKind(RecordingTarget::Op::Text))
            if (op.text.startsWith(prefix) && (text == QStringLiteral("<none>") || op.y1 < y)) {
                text = op.text;
                y = op.y1;
            }
        return text;
    }
};

// Every place money reaches the user prices kWh: the copy's totals, hours and days, the
// Totals table, the Detail band's total and scale, and the charts' full scales.
TEST(Money, EveryViewTheCopyAndTheCommandsPriceKWh)
{
    PricedPort f;
    const QList<QList<QByteArray>> copied = f.copyRows(DisplayUnit::Currency);
    struct CopyCase {
        const char* what;
        QByteArray head;
        QByteArray expected; // kVAh priced: 828, 17.250, 414.00
    };
    const CopyCase copyCases[] = {
        {"copy: the port's total", "Total", "414"},
        {"copy: an hour", "2011-05-30 13:00", "8.625"},
        {"copy: a day", "2011-05-31", "207.00"},
    };
    for (const CopyCase& c : copyCases)
        EXPECT_EQ(PricedPort::field(copied, c.head, 2), c.expected) << c.what;

    // A chart's full scale is its top value label, the highest text that starts with the
    // currency prefix; the Detail band labels its lines with bare numbers.
    struct ViewCase {
        const char* what;
        ViewButton view;
        QString expected; // kVAh priced: €828, €828, 15, € 420, € 40, € 420
        bool fullScale = false;
    };
    const ViewCase viewCases[] = {
        {"Totals: the port's total", ViewButton::Totals, QStringLiteral("€414")},
        {"Detail: the band's total", ViewButton::Detail, QStringLiteral(" €414")},
        {"Detail: the band's top value line (full scale 12)", ViewButton::Detail, QStringLiteral(" 9 ")},
        {"Daily", ViewButton::Daily, QStringLiteral(" € 220"), true},
        {"Hourly", ViewButton::Hourly, QStringLiteral(" € 20"), true},
        {"Weekday", ViewButton::Weekdays, QStringLiteral(" € 220"), true},
    };
    for (const ViewCase& c : viewCases) {
        f.renderAgain(c.view, DisplayUnit::Currency);
        if (c.fullScale)
            EXPECT_EQ(f.topTextStartingWith(QStringLiteral(" € ")).toStdString(), c.expected.toStdString()) << c.what;
        else
            EXPECT_TRUE(f.shows(c.expected)) << c.what << ": no " << c.expected.toStdString();
    }
}

// The live table and the file views give the same figures for the same port: 2400 Ah at
// 115 V and a power factor of 0.5, at a cost of 3 per kWh.
TEST(Money, TheLiveTableAgreesWithTheFileViews)
{
    PricedPort f;
    struct Case {
        DisplayUnit unit;
        QString live;
        QString file;
    };
    const Case cases[] = {
        {DisplayUnit::ApparentPower, QStringLiteral("276.00kVAh"), QStringLiteral("276kVAh")},
        {DisplayUnit::Power, QStringLiteral("138.00kWh"), QStringLiteral("138kWh")},
        {DisplayUnit::Currency, QStringLiteral("€ 414.00"), QStringLiteral("€414")},
    };
    for (const Case& c : cases) {
        f.renderAgain(ViewButton::Totals, c.unit);
        EXPECT_TRUE(f.shows(c.file)) << "file view: no " << c.file.toStdString();
        EXPECT_EQ(PricedPort::field(f.copyRows(c.unit), "Total", 2), QString::number(f.file.Ports[2].Total).toLatin1());

        // The same port on a USB logger: 240 tens of Ah and nothing below (the words at
        // 20 + 8 i and 22 + 8 i of the information answers, row i = 1).
        ViewFixture live;
        live.logger.UsbLoggerPresent = true;
        live.logger.InfoBytes[28] = 0;
        live.logger.InfoBytes[29] = 240;
        live.logger.InfoBytes[30] = live.logger.InfoBytes[31] = 0;
        live.editors.Volt[1].text = QStringLiteral("115");
        live.editors.PF[1].text = QStringLiteral("0.5");
        live.ctx.costText = f.ctx.costText;
        live.ctx.unit = c.unit;
        live.prepare();
        LiveView::draw(live.ctx);
        EXPECT_TRUE(live.target.findText(c.live) != nullptr) << "live table: no " << c.live.toStdString();
    }
}

}
