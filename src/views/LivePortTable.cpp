#include "LivePortTable.h"

#include "LoggerNames.h"
#include "RenderContext.h"
#include "common/Money.h"
#include "common/NumberText.h"
#include "common/SettingsSchema.h"
#include "link/LoggerState.h"

#include <optional>

namespace {

constexpr int kScaleAmps = 60;

struct Layout {
    double LH, CW, PW;
    int rows;
    bool bars;  // the picture is wide enough for the scale and the bars
    double X0;  // left end of the scale
    double A;   // twips per ampere
};

Layout makeLayout(const RenderContext& ctx, int rows)
{
    Layout l{ctx.LH, ctx.CW, ctx.target.scaleWidth(), rows, false, 0, 0};
    l.bars = l.PW > 45 * l.CW;
    l.X0 = 41 * l.CW;
    l.A = (l.PW - l.CW - l.X0) / kScaleAmps;
    return l;
}

void printAt(DrawTarget& target, double x, double y, const QString& text)
{
    target.setCurrent(x, y);
    target.print(text);
}

void printRightAligned(DrawTarget& target, double right, double y, const QString& text)
{
    printAt(target, right - target.textWidth(text), y, text);
}

void drawHeader(DrawTarget& target, const Layout& l)
{
    const double y = 7 * l.LH;
    target.fillBox(0, y, l.PW, y + l.LH, QColor(255, 255, 255));
    target.line(0, y, l.PW, y);
    target.line(0, y + l.LH, l.PW, y + l.LH);
    printAt(target, l.CW, y, QStringLiteral("Port"));
    printAt(target, 4 * l.CW, y, QStringLiteral("S/N"));
    printAt(target, 8 * l.CW, y, QStringLiteral("Status"));
    printAt(target, 12 * l.CW, y, QStringLiteral("Name"));
    printRightAligned(target, 24 * l.CW, y, QStringLiteral("Current"));
    printRightAligned(target, 30 * l.CW, y, QStringLiteral("Total"));
    printRightAligned(target, 34 * l.CW, y, QStringLiteral("Volt"));
    printRightAligned(target, 38 * l.CW, y, QStringLiteral("PF"));
}

void drawScale(DrawTarget& target, const Layout& l)
{
    for (int amps = 0; amps <= kScaleAmps; amps += 10) {
        const double x = l.X0 + amps * l.A;
        target.line(x - 15, 8 * l.LH, x - 15, (8 + l.rows) * l.LH);
        const QString digits = QString::number(amps);
        printAt(target, x - target.textWidth(digits), 7 * l.LH, QLatin1Char(' ') + digits + QLatin1Char(' '));
    }
}

void placeBox(EditorBox& box, double left, double top, double width, double height)
{
    box.geometry = QRectF(left, top, width, height);
    box.visible = true;
}

// The name box of a USB row keeps a pending edit until the logger reports that name, so an
// edit is not dropped before the timer has written it into the logger. An RS-232 row shows
// the logger's name again once the user has left the box.
void updateNameBox(const LoggerState& logger, EditorRows& editors, int row, bool usb)
{
    EditorBox& box = editors.Inp[row];
    const QString name = LoggerNames::portName(logger, row);
    if (!usb) {
        if (!editors.beingEdited(EditorRows::Kind::Inp, row))
            box.text = name;
        box.Tag.clear();
        return;
    }
    const bool userInBox = editors.activeKind == EditorRows::Kind::Inp && editors.activeIndex == row;
    if (!box.Tag.isEmpty() && LoggerNames::sameName(box.text, name))
        box.Tag.clear();
    if (!userInBox && box.Tag.isEmpty())
        box.text = name;
}

void placeEditors(RenderContext& ctx, const Layout& l, int row, double y)
{
    EditorRows& editors = ctx.editors;
    const double height = editors.Inp[0].geometry.height();
    editors.ChkUse[row].visible = false;
    placeBox(editors.Inp[row], 12 * l.CW, y, 8 * l.CW, height);
    placeBox(editors.Volt[row], 31 * l.CW, y, 4 * l.CW, height);
    placeBox(editors.PF[row], 35 * l.CW, y, 4 * l.CW, height);
}

// Energy in the chosen unit from a charge in Ah, with the row's voltage and power factor;
// products are single precision as the logger's other figures. Nothing when a box that the
// unit needs does not hold a number.
std::optional<QString> energyText(const RenderContext& ctx, int row, float charge)
{
    const auto volt = NumberText::toWholeNumber(ctx.editors.Volt[row].text, ctx.locale);
    if (!volt)
        return std::nullopt;
    if (ctx.unit == DisplayUnit::ApparentPower)
        return NumberText::formatFixed(float(charge * float(*volt)) / 1000.0, 2, ctx.locale) + QStringLiteral("kVAh");
    const auto pf = NumberText::toSingle(ctx.editors.PF[row].text, ctx.locale);
    if (!pf)
        return std::nullopt;
    const double kWh = float(float(*pf * charge) * float(*volt)) / 1000.0;
    if (ctx.unit == DisplayUnit::Power)
        return NumberText::formatFixed(kWh, 2, ctx.locale) + QStringLiteral("kWh");
    if (ctx.unit == DisplayUnit::Currency)
        return ctx.currencySymbol + QLatin1Char(' ') + NumberText::formatFixed(Money::forKWh(kWh, Money::costPerKWh(ctx.costText, ctx.locale)), 2, ctx.locale);
    return std::nullopt;
}

std::optional<QString> totalText(const RenderContext& ctx, int row, bool usb)
{
    const LoggerState& logger = ctx.logger;
    if (usb) {
        const float ah = float(logger.PortTotalHigh[row] * 10.0 + logger.PortTotalLow[row] / 1000.0);
        if (ctx.unit == DisplayUnit::Current)
            return NumberText::formatFixed(ah, 2, ctx.locale) + QStringLiteral("Ah");
        return energyText(ctx, row, ah);
    }
    // The logger's high part runs wild above 32760; such a total counts as 0 tens.
    const int high = logger.PortTotalHigh[row] > 32760 ? 0 : logger.PortTotalHigh[row];
    const qint64 total = NumberText::roundHalfEven(high * 10.0 + logger.PortTotalLow[row] / 1000.0);
    if (ctx.unit == DisplayUnit::Current)
        return QString::number(total) + QStringLiteral("Ah");
    return energyText(ctx, row, float(total));
}

void drawRow(RenderContext& ctx, const Layout& l, int row, bool usb)
{
    DrawTarget& target = ctx.target;
    LoggerState& logger = ctx.logger;
    const double y = (8 + row) * l.LH;
    target.line(0, y, l.PW - l.CW, y);
    target.line(0, y + l.LH, l.PW - l.CW, y + l.LH);
    printAt(target, l.CW, y, QStringLiteral("%1").arg(row + 1, 2, 10, QLatin1Char('0')));

    placeEditors(ctx, l, row, y);
    LivePortTable::fillRow(logger, ctx.editors, row, usb, ctx, ctx.locale);
    printAt(target, 4 * l.CW, y, QStringLiteral("%1").arg(logger.PortSerial[row], 5, 10, QLatin1Char('0')));
    printAt(target, 8 * l.CW, y, logger.PortSerial[row] == 0 ? QStringLiteral("-") : QStringLiteral("OK"));

    const double amps = logger.PortCurrent[row] / 1000.0;
    printRightAligned(target, 24 * l.CW, y, NumberText::formatFixed(amps, 1, ctx.locale) + QStringLiteral("A"));

    // Both transports end the total before the Volt box at 31 CW, as the header's "Total".
    if (const auto total = totalText(ctx, row, usb))
        printRightAligned(target, 30 * l.CW, y, *total);
    if (l.bars)
        target.fillBox(l.X0, y + 0.2 * l.LH, l.X0 + l.A * amps, y + 0.8 * l.LH, ctx.colours.PortColour[row % 10 + 1]);
}

}

namespace LivePortTable {

// A box's own entry stays unless it is empty or reads as 0; read as the user wrote it, so
// that "0,5" in a locale with a decimal comma is a half. The box the user is typing in is
// left alone: "0" and "0." are on the way to "0.5", and the default comes, if the box still
// reads as 0, once the user has left it.
void fillDefaults(EditorRows& editors, int row, const QString& voltDefault, const QString& pfDefault,
                  const QLocale& locale)
{
    using Kind = EditorRows::Kind;
    const auto fill = [&](Kind kind, EditorBox& box, const QString& defaultText) {
        if (!editors.beingEdited(kind, row) && EditorRows::readsAsZero(box.text, locale))
            box.text = defaultText;
    };
    fill(Kind::Volt, editors.Volt[size_t(row)], SettingsSchema::usableVoltDefault(voltDefault, locale));
    fill(Kind::PF, editors.PF[size_t(row)], SettingsSchema::usablePFDefault(pfDefault, locale));
    editors.noteFigures(row, locale);
}

int rowCount(bool usb) { return usb ? 30 : 10; }

void fillRow(LoggerState& logger, EditorRows& editors, int row, bool usb, const ViewSettings& settings,
             const QLocale& locale)
{
    const int offset = 16 + 8 * row;
    logger.PortSerial[row] = logger.IntValue(offset);
    logger.PortCurrent[row] = logger.IntValue(offset + 2);
    logger.PortTotalHigh[row] = logger.IntValue(offset + 4);
    logger.PortTotalLow[row] = logger.IntValue(offset + 6);
    updateNameBox(logger, editors, row, usb);
    fillDefaults(editors, row, settings.voltDefault, settings.pfDefault, locale);
}

void draw(RenderContext& ctx, bool usb)
{
    ctx.editors.takeBackForLive();
    const Layout l = makeLayout(ctx, rowCount(usb));
    drawHeader(ctx.target, l);
    if (l.bars)
        drawScale(ctx.target, l);
    for (int row = 0; row < l.rows; ++row)
        drawRow(ctx, l, row, usb);
    // Boxes a file view showed beyond the live rows must not linger.
    ctx.editors.hideRows(l.rows);
}

}
