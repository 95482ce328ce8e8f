/*
 * Turns a chosen period into its first and last local day, worked out once in the constructor, and
 * into the instants that bound it. The end is exclusive, so neighbouring periods share no instant.
 */
#include "HistoryPeriod.h"

#include <QDateTime>

namespace {

// Qt counts Monday as 1, so a Wednesday (3) goes back two days and a Monday stays.
QDate mondayOf(const QDate& day) { return day.addDays(1 - day.dayOfWeek()); }

QDate firstOfMonth(const QDate& day) { return QDate(day.year(), day.month(), 1); }

qint64 startOf(const QDate& day) { return day.startOfDay().toSecsSinceEpoch(); }

}

QStringList HistoryPeriod::names()
{
    // Must keep the order of Choice.
    return {QStringLiteral("This week"),  QStringLiteral("Last week"), QStringLiteral("This month"),
            QStringLiteral("Last month"), QStringLiteral("This year"), QStringLiteral("From-To")};
}

HistoryPeriod::HistoryPeriod(Choice choice, const QDate& today, const QDate& from, const QDate& to)
{
    switch (choice) {
    case Choice::ThisWeek:
        first = mondayOf(today);
        last = first.addDays(6);
        break;
    case Choice::LastWeek:
        first = mondayOf(today).addDays(-7);
        last = first.addDays(6);
        break;
    case Choice::ThisMonth:
        first = firstOfMonth(today);
        // One day before the next month's first, whatever the month's length.
        last = first.addMonths(1).addDays(-1);
        break;
    case Choice::LastMonth:
        first = firstOfMonth(today).addMonths(-1);
        last = first.addMonths(1).addDays(-1);
        break;
    case Choice::ThisYear:
        first = QDate(today.year(), 1, 1);
        last = QDate(today.year(), 12, 31);
        break;
    case Choice::FromTo:
        // The days may be given in either order.
        first = std::min(from, to);
        last = std::max(from, to);
        break;
    }
}

qint64 HistoryPeriod::from() const { return startOf(first); }

qint64 HistoryPeriod::to() const { return startOf(last.addDays(1)); }
