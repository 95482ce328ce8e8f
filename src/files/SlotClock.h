#pragma once
#include <QByteArray>
#include <QDate>
#include <QTime>
#include <utility>

// The time of an hour slot as the charts show it: the first day's midnight plus the slot's
// wall-clock hour, so that a row of the copy is the same hour as in the Hourly chart. It is
// worked out on the wall clock alone: going through a local QDateTime per row would look up
// the time zone for every row, which costs more than the rest of the text.
class SlotClock {
public:
    explicit SlotClock(double startDate);
    std::pair<QDate, QTime> at(int wallHour) const;
    QDate day(int wallHour) const { return at(wallHour).first; }
    // "yyyy-MM-dd HH:mm".
    void appendHour(QByteArray& out, int wallHour) const;
    // "yyyy-MM-dd" written directly: the locale's date formatting of a row costs more than
    // its thirty values.
    static void appendIsoDate(QByteArray& out, const QDate& d);

private:
    QDate baseDate;
    qint64 baseMs = 0;
};
