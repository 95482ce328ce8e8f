#include "LivePortTable.h"

#include "LabelSpace.h"
#include "LoggerNames.h"
#include "RenderContext.h"
#include "common/Money.h"
#include "common/NumberText.h"
#include "common/SettingsSchema.h"
#include "link/LoggerState.h"

#include <algorithm>
#include <optional>

namespace {

constexpr int kScaleAmps = 60;

void printAt(DrawTarget& target, double x, double y, const QString& text)
{
    target.setCurrent(x, y);
    target.print(text);
}

void printRightAligned(DrawTarget& target, double right, double y, const QString& text)
{
    printAt(target, right - target.textWidth(text), y, text);
}

// The header texts; the scale's labels keep clear of them.
void drawHeader(DrawTarget& target, const LiveColumns& c, double LH, LabelSpace& labels)
{
    const double y = 7 * LH;
    const double PW = target.scaleWidth();
    target.fillBox(0, y, PW, y + LH, QColor(255, 255, 255));
    target.line(0, y, PW, y);
    target.line(0, y + LH, PW, y + LH);
    auto left = [&](double x, const QString& text) {
        printAt(target, x, y, text);
        labels.reserve(x, y, text);
    };
    auto right = [&](double end, const QString& text) { left(end - target.textWidth(text), text); };
    left(c.port, QStringLiteral("Port"));
    left(c.serial, QStringLiteral("S/N"));
    left(c.status, QStringLiteral("Status"));
    left(c.name, QStringLiteral("Name"));
    right(c.currentEnd, QStringLiteral("Current"));
    right(c.totalEnd, QStringLiteral("Total"));
    right(LiveColumns::headerEndIn(target, c.volt, c.voltWidth), QStringLiteral("Volt"));
    right(LiveColumns::headerEndIn(target, c.pf, c.pfWidth), QStringLiteral("PF"));
}

double ampsWidth(const DrawTarget& target, const LiveColumns& c)
{
    return (c.scaleEnd(target.scaleWidth()) - c.scaleLeft) / kScaleAmps;
}

bool barsFit(const DrawTarget& target, const LiveColumns& c)
{
    return c.scaleEnd(target.scaleWidth()) - c.scaleLeft >= c.leastScale;
}

// A mark every 10 A; a label that would come within a blank of another is left out.
void drawScale(DrawTarget& target, const LiveColumns& c, double LH, int rows, LabelSpace& labels)
{
    const double A = ampsWidth(target, c);
    auto markOf = [&](qint64 k) { return c.scaleLeft + 10.0 * double(k) * A; };
    for (int k = 0; k * 10 <= kScaleAmps; ++k)
        target.line(markOf(k) - 15, 8 * LH, markOf(k) - 15, (8 + rows) * LH);
    auto digits = [](qint64 k) { return QString::number(10 * k); };
    labels.printAlong(
        7 * LH, kScaleAmps / 10 + 1, LabelSpace::Anchor::Left,
        [&](qint64 k) { return markOf(k) - target.textWidth(digits(k)); },
        [&](qint64 k) { return QLatin1Char(' ') + digits(k) + QLatin1Char(' '); });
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

void placeEditors(EditorRows& editors, const LiveColumns& c, int row, double y)
{
    const double height = editors.Inp[0].geometry.height();
    editors.ChkUse[row].visible = false;
    placeBox(editors.Inp[row], c.name, y, c.nameWidth, height);
    placeBox(editors.Volt[row], c.volt, y, c.voltWidth, height);
    placeBox(editors.PF[row], c.pf, y, c.pfWidth, height);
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
        return ctx.shownCurrency() + QLatin1Char(' ') + NumberText::formatFixed(Money::forKWh(kWh, Money::costPerKWh(ctx.costText, ctx.locale)), 2, ctx.locale);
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

void drawRow(RenderContext& ctx, const LiveColumns& c, const LivePortTable::RowTexts& texts, int row, bool bars)
{
    DrawTarget& target = ctx.target;
    const double LH = ctx.LH;
    const double y = (8 + row) * LH;
    const double end = c.scaleEnd(target.scaleWidth());
    target.line(0, y, end, y);
    target.line(0, y + LH, end, y + LH);
    printAt(target, c.port, y, texts.port);
    printAt(target, c.serial, y, texts.serial);
    printAt(target, c.status, y, texts.status);
    printRightAligned(target, c.currentEnd, y, texts.current);
    if (texts.total)
        printRightAligned(target, c.totalEnd, y, *texts.total);
    placeEditors(ctx.editors, c, row, y);
    if (bars)
        target.fillBox(c.scaleLeft, y + 0.2 * LH, c.scaleLeft + ampsWidth(target, c) * texts.amps, y + 0.8 * LH,
                       ctx.colours.PortColour[row % 10 + 1]);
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

std::vector<RowTexts> fill(RenderContext& ctx, bool usb)
{
    ctx.editors.takeBackForLive();
    LoggerState& logger = ctx.logger;
    std::vector<RowTexts> rows(size_t(rowCount(usb)));
    for (int row = 0; row < rowCount(usb); ++row) {
        fillRow(logger, ctx.editors, row, usb, ctx, ctx.locale);
        RowTexts& texts = rows[size_t(row)];
        texts.port = QStringLiteral("%1").arg(row + 1, 2, 10, QLatin1Char('0'));
        texts.serial = QStringLiteral("%1").arg(logger.PortSerial[row], 5, 10, QLatin1Char('0'));
        texts.status = logger.PortSerial[row] == 0 ? QStringLiteral("-") : QStringLiteral("OK");
        texts.amps = logger.PortCurrent[row] / 1000.0;
        texts.current = NumberText::formatFixed(texts.amps, 1, ctx.locale) + QStringLiteral("A");
        texts.total = totalText(ctx, row, usb);
    }
    return rows;
}

LiveColumns columns(const DrawTarget& target, const std::vector<RowTexts>& rows)
{
    LiveColumns::Widest widest;
    auto widen = [&](double& column, const QString& text) { column = std::max(column, target.textWidth(text)); };
    widen(widest.port, QStringLiteral("Port"));
    widen(widest.serial, QStringLiteral("S/N"));
    widen(widest.status, QStringLiteral("Status"));
    widen(widest.current, QStringLiteral("Current"));
    widen(widest.total, QStringLiteral("Total"));
    for (const RowTexts& texts : rows) {
        widen(widest.port, texts.port);
        widen(widest.serial, texts.serial);
        widen(widest.status, texts.status);
        widen(widest.current, texts.current);
        if (texts.total)
            widen(widest.total, *texts.total);
    }
    return LiveColumns::layOut(target, widest);
}

void draw(RenderContext& ctx, const std::vector<RowTexts>& rows, const LiveColumns& c)
{
    DrawTarget& target = ctx.target;
    LabelSpace labels(target);
    drawHeader(target, c, ctx.LH, labels);
    const bool bars = barsFit(target, c);
    if (bars)
        drawScale(target, c, ctx.LH, int(rows.size()), labels);
    for (size_t row = 0; row < rows.size(); ++row)
        drawRow(ctx, c, rows[row], int(row), bars);
    // Boxes a file view showed beyond the live rows must not linger.
    ctx.editors.hideRows(int(rows.size()));
}

}
