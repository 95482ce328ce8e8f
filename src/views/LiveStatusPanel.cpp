#include "LiveStatusPanel.h"

#include "LoggerNames.h"
#include "RenderContext.h"
#include "common/NumberText.h"
#include "link/LoggerState.h"

#include <QTime>

namespace {

constexpr int kSecondsPerDay = 86400;

void printAt(DrawTarget& target, double x, double y, const QString& text)
{
    target.setCurrent(x, y);
    target.print(text);
}

void placeDeviceName(RenderContext& ctx, double left)
{
    EditorBox& box = ctx.editors.DevName;
    box.geometry = QRectF(left, 2 * ctx.LH, ctx.editors.devNameWidth, ctx.editors.devNameHeight);
    box.visible = true;
    const QString name = LoggerNames::deviceName(ctx.logger);
    if (box.Tag.isEmpty()) {
        // Also once a name typed so far is the logger's ("Shop 4" of "Shop 42"): the user
        // may be typing on.
        if (!ctx.editors.beingEdited(EditorRows::Kind::DevName, 0))
            box.text = name;
    } else if (LoggerNames::sameName(box.text, name))
        box.Tag.clear(); // the logger has taken the edit over; the typed text stays this once
}

}

namespace LiveStatusPanel {

void checkClock(RenderContext& ctx)
{
    if (ctx.logger.clockDrifted(ctx.timeOfDay()) && ctx.queueEmpty())
        ctx.addStandardQuestions();
}

QString periodText(int hours)
{
    if (hours > 24)
        return QString::number(hours / 24) + QStringLiteral("d, ") + QString::number(hours % 24) + QStringLiteral("h");
    return QString::number(hours) + QStringLiteral("h");
}

QString loggerTimeText(qint64 tenSecondSteps)
{
    qint64 seconds = (tenSecondSteps * 10) % kSecondsPerDay;
    if (seconds < 0)
        seconds += kSecondsPerDay;
    return QTime(0, 0).addSecs(int(seconds)).toString(QStringLiteral("hh:mm:ss"));
}

void draw(RenderContext& ctx, bool usb)
{
    DrawTarget& target = ctx.target;
    const LoggerState& logger = ctx.logger;
    const double LH = ctx.LH;
    const double CW = ctx.CW;
    const double half = target.scaleWidth() / 2;

    printAt(target, CW, 2 * LH, QStringLiteral("Serial number: ") + QString::number(logger.IntValue(0)) + QStringLiteral(": "));
    placeDeviceName(ctx, target.currentX());

    const double usage = (logger.IntValue(8) - 512) / 650.0;
    printAt(target, CW, 3 * LH, QStringLiteral("Memory usage: ") + NumberText::formatFixed(usage, 1, ctx.locale) + QStringLiteral("%"));
    printAt(target, CW, 4 * LH, QStringLiteral("Data logging: "));

    printAt(target, half, 2 * LH, QStringLiteral("Period logged: ") + periodText(logger.IntValue(10)));
    printAt(target, half, 3 * LH, QStringLiteral("Reboot counter: ") + QString::number(logger.IntValue(2)));
    printAt(target, half, 4 * LH, QStringLiteral("Reset Counter: ") + QString::number(logger.IntValue(12)));
    const qint64 clock = usb ? logger.IntValue(4) : logger.LoggerClock;
    printAt(target, half, 5 * LH, QStringLiteral("Logger Time: ") + loggerTimeText(clock));
    if (!usb)
        checkClock(ctx);
}

}
