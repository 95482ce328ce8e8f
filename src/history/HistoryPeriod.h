#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

// The periods a user picks the history's hours by, as local days: a week runs Monday to
// Sunday, and From-To takes the two days chosen, both whole.
class HistoryPeriod {
public:
    enum class Choice { ThisWeek, LastWeek, ThisMonth, LastMonth, ThisYear, FromTo };

    // The choices' names in the order they are offered.
    static QStringList names();

    HistoryPeriod(Choice choice, const QDate& today, const QDate& from = {}, const QDate& to = {});

    // The first and the last local day of the period (From-To: the two days in order).
    QDate firstDay() const { return first; }
    QDate lastDay() const { return last; }
    // The period's instants, seconds since 1970 UTC: the start of its first local day, and
    // the start of the day after its last (a day may last 23 or 25 hours).
    qint64 from() const;
    qint64 to() const;

private:
    QDate first;
    QDate last;
};
