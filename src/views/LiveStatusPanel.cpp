#include "LiveStatusPanel.h"

#include "LiveColumns.h"
#include "LoggerNames.h"
#include "RenderContext.h"
#include "common/NumberText.h"
#include "link/LoggerState.h"

#include <QTime>
#include <algorithm>
#include <array>

namespace {

constexpr int kSecondsPerDay = 86400;

void printAt(DrawTarget& target, double x, double y, const QString& text)
{
    target.setCurrent(x, y);
    target.print(text);
}

void placeDeviceName(RenderContext& ctx, double left, double width)
{
    EditorBox& box = ctx.editors.DevName;
    // Within its line, so that it never covers the line below.
    box.geometry = QRectF(left, 2 * ctx.LH, width, ctx.LH);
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

// The panel's two columns: the left one from CW, the device name box in its first line; the
// right one from the middle of what the window shows of the picture, moved right of the
// left one where that reaches further, and left where its texts would pass the picture's
// edge.
struct Panel {
    QString serial, memory, logging;
    std::array<QString, 4> right; // period, reboot and reset counters, time
    double nameBoxWidth = 0;
    double leftEnd = 0;
    double rightWidth = 0;
    double gap = 0;
    double margin = 0;

    double leastWidth() const { return leftEnd + gap + rightWidth + margin; }
    double rightColumn(double pictureWidth, double shown) const
    {
        const double middle = (shown > 0 ? std::min(shown, pictureWidth) : pictureWidth) / 2;
        return std::max(leftEnd + gap, std::min(middle, pictureWidth - margin - rightWidth));
    }
};

Panel panelOf(const RenderContext& ctx, bool usb)
{
    const DrawTarget& t = ctx.target;
    const LoggerState& logger = ctx.logger;
    Panel p;
    p.serial = QStringLiteral("Serial number: ") + QString::number(logger.IntValue(0)) + QStringLiteral(": ");
    const double usage = (logger.IntValue(8) - 512) / 650.0;
    p.memory = QStringLiteral("Memory usage: ") + NumberText::formatFixed(usage, 1, ctx.locale) + QStringLiteral("%");
    p.logging = QStringLiteral("Data logging: ");
    const qint64 clock = usb ? logger.IntValue(4) : logger.LoggerClock;
    p.right = {QStringLiteral("Period logged: ") + LiveStatusPanel::periodText(logger.IntValue(10)),
               QStringLiteral("Reboot counter: ") + QString::number(logger.IntValue(2)),
               QStringLiteral("Reset Counter: ") + QString::number(logger.IntValue(12)),
               QStringLiteral("Logger Time: ") + LiveStatusPanel::loggerTimeText(clock)};
    p.nameBoxWidth = LiveColumns::nameBoxWidth(t);
    p.leftEnd = ctx.CW + std::max({t.textWidth(p.serial) + p.nameBoxWidth, t.textWidth(p.memory), t.textWidth(p.logging)});
    for (const QString& text : p.right)
        p.rightWidth = std::max(p.rightWidth, t.textWidth(text));
    p.gap = 2 * ctx.CW;
    p.margin = ctx.CW;
    return p;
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

double leastWidth(const RenderContext& ctx, bool usb) { return panelOf(ctx, usb).leastWidth(); }

void draw(RenderContext& ctx, bool usb)
{
    DrawTarget& target = ctx.target;
    const double LH = ctx.LH;
    const double CW = ctx.CW;
    const Panel panel = panelOf(ctx, usb);

    printAt(target, CW, 2 * LH, panel.serial);
    placeDeviceName(ctx, target.currentX(), panel.nameBoxWidth);
    printAt(target, CW, 3 * LH, panel.memory);
    printAt(target, CW, 4 * LH, panel.logging);

    const double right = panel.rightColumn(target.scaleWidth(), ctx.pictureRoom);
    for (size_t line = 0; line < panel.right.size(); ++line)
        printAt(target, right, double(2 + line) * LH, panel.right[line]);
    if (!usb)
        checkClock(ctx);
}

}
