/*
 * Turns a typed local day or hour into the UTC second where it starts or ends, and such seconds
 * back into local text.
 */
#include "PeriodDate.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {

// The instant a local day and hour begins; a wall hour the clock skips begins where the
// clock jumps to.
qint64 localStart(const QDate& day, int hour)
{
    return QDateTime(day, QTime(hour, 0)).toSecsSinceEpoch();
}

}

namespace PeriodDate {

std::optional<qint64> parse(const QString& text, bool atEnd)
{
    static const QRegularExpression form(QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})(?:T(\d{2}))?$)"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate day(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // The pattern checks digits only: 2023-02-30 matches it and is refused here.
    if (!day.isValid())
        return std::nullopt;
    // A day ends at the next local midnight, not 86400 seconds on, so clock changes count.
    if (m.captured(4).isEmpty())
        return atEnd ? localStart(day.addDays(1), 0) : localStart(day, 0);
    const int hour = m.captured(4).toInt();
    if (hour > 23)
        return std::nullopt;
    const qint64 start = localStart(day, hour);
    // Added to the instant because hour 23 has no valid QTime(24, 0) to end at.
    return atEnd ? start + 3600 : start;
}

QString forms() { return QStringLiteral("YYYY-MM-DD or YYYY-MM-DDTHH"); }

QString hourText(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

}
