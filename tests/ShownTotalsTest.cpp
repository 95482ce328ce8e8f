#include "support/ViewFixture.h"
#include "files/PortUsage.h"
#include "views/ClipboardText.h"
#include "views/DetailGraph.h"
#include "views/FileSummary.h"
#include "views/PortPass.h"
#include "views/TotalsTable.h"

#include <QRegularExpression>
#include <algorithm>
#include <iterator>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A port that logs `hours` hours, its meter rising `step` tenths of an Ah each hour (the
// last hour `lastStep` when given).
struct Run {
    int port;
    int hours;
    int step;
    int lastStep = 0;
    int volt = 230;
};

struct Case {
    const char* name;
    DisplayUnit unit;
    double costPerKWh;
    std::vector<Run> runs;
    std::vector<std::string> totals; // per port in use, in port order
    std::vector<std::string> shares;
};

// "1964Ah" and "€57" without their unit, as the copy writes them.
std::string figureOf(const std::string& total)
{
    std::string digits;
    std::copy_if(total.begin(), total.end(), std::back_inserter(digits), [](char c) { return c >= '0' && c <= '9'; });
    return digits;
}

// Usage worked out from the meters, as for a loaded file, then one view drawn.
struct Rendering : ViewFixture {
    Rendering(const Case& c, ViewButton view, bool printer) : ViewFixture(1920, 1080, printer)
    {
        int hours = 0;
        for (const Run& r : c.runs)
            hours = std::max(hours, r.hours);
        memoryFile(day(2011, 6, 1), 0, 0, hours);
        for (const Run& r : c.runs) {
            usePort(r.port, QStringLiteral("P"), r.port, r.volt, 1);
            for (int s = 1; s <= hours; ++s) {
                const int step = s == r.hours && r.lastStep ? r.lastStep : (s <= r.hours ? r.step : 0);
                file.cell(r.port, s).Meter = file.cell(r.port, s - 1).Meter + step;
            }
        }
        ctx.unit = c.unit;
        ctx.view = view;
        PortUsage::compute(file, c.unit, c.costPerKWh);
        prepare();
        FileSummary::run(ctx);
        PortPass::run(ctx);
        target.reset();
        if (view == ViewButton::Detail)
            DetailGraph::draw(ctx);
        else
            TotalsTable::draw(ctx);
    }

    // The texts that match, of the ports in use; the Totals table's rows of the other ports
    // (a share of 0 %) are left out by their row's place, that of the port's number.
    std::vector<std::string> shown(const QRegularExpression& pattern) const
    {
        std::vector<double> rows;
        for (const RecordingTarget::Op& op : target.ofKind(RecordingTarget::Op::Text))
            for (int p = 1; p <= 30; ++p)
                if (file.Ports[size_t(p)].InUse == 1 && op.x1 == 0 &&
                    op.text == QStringLiteral(" %1").arg(p, 2, 10, QLatin1Char('0')))
                    rows.push_back(op.y1);
        std::vector<std::string> found;
        for (const RecordingTarget::Op& op : target.ofKind(RecordingTarget::Op::Text)) {
            const bool inUse =
                ctx.view == ViewButton::Detail || std::find(rows.begin(), rows.end(), op.y1) != rows.end();
            if (inUse && pattern.match(op.text.trimmed()).hasMatch())
                found.push_back(op.text.trimmed().toStdString());
        }
        return found;
    }
    std::vector<std::string> totals() const
    {
        static const QRegularExpression total(QStringLiteral("^(€\\d+|\\d+(Ah|kVAh|kWh))$"));
        return shown(total);
    }
    std::vector<std::string> shares() const
    {
        static const QRegularExpression share(QStringLiteral("^\\d+%$"));
        return shown(share);
    }
    // The copy's "Total" row, the fields of the ports in use.
    std::vector<std::string> copiedTotals() const
    {
        const QStringList rows =
            ClipboardText::build(file, QString(), ctx.unit, ctx.locale).split(QStringLiteral("\r\n"));
        const QStringList fields = rows.value(6).split(QLatin1Char('\t'));
        std::vector<std::string> found;
        for (int p = 1; p <= 30; ++p)
            if (file.Ports[size_t(p)].InUse == 1)
                found.push_back(fields.value(p).toStdString());
        return found;
    }
};

// Every view that shows a port's total shows the same figure, on screen and on paper: the
// exact sum of its hours, rounded once, halves to even.
TEST(ShownTotals, DetailTotalsAndCopyShowOneFigure)
{
    const Case cases[] = {
        // 1964 hours of 1 Ah and one of 0.5 Ah: 1964.5 Ah.
        {"a half", DisplayUnit::Current, 0, {{1, 1965, 10, 5}}, {"1964Ah"}, {"100%"}},
        // 65 A at 230 V is 14.95 kVAh an hour (as a single, 14.9499998): added up in single
        // precision, the sum falls short by more than a half.
        {"2019 hours of 65 A", DisplayUnit::ApparentPower, 0, {{1, 2019, 650}}, {"30184kVAh"}, {"100%"}},
        {"2040 hours of 65 A", DisplayUnit::ApparentPower, 0, {{1, 2040, 650}}, {"30498kVAh"}, {"100%"}},
        // 2045 hours of 0.7 Ah make 1431.5 Ah, as the copy's hourly rows add up; the single
        // 0.7 is a hair less, so the sum of the hours falls a hair short of the half.
        {"a half of singles", DisplayUnit::Current, 0, {{1, 2045, 7}}, {"1432Ah"}, {"100%"}},
        // 10 kWh an hour at 10,000,000 a kWh: 3e9 and 1e9, past the 32-bit range.
        {"above 2^31", DisplayUnit::Currency, 1e7, {{1, 30, 100, 0, 1000}, {2, 10, 100, 0, 1000}},
         {"€3000000000", "€1000000000"}, {"75%", "25%"}},
    };
    for (const Case& c : cases) {
        for (const bool printer : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (printer ? " on paper" : " on screen"));
            const Rendering detail(c, ViewButton::Detail, printer);
            EXPECT_EQ(detail.totals(), c.totals);
            const Rendering totals(c, ViewButton::Totals, printer);
            EXPECT_EQ(totals.totals(), c.totals);
            EXPECT_EQ(totals.shares(), c.shares);
            std::vector<std::string> figures;
            for (const std::string& t : c.totals)
                figures.push_back(figureOf(t));
            EXPECT_EQ(totals.copiedTotals(), figures);
        }
    }
}

}
