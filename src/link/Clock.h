#pragma once
#include "common/DateNumber.h"

#include <QDateTime>
#include <cmath>

// The time of day and the date, injected so that tests can drive midnight and periods.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    // Seconds since midnight, single precision as every period test uses them.
    float timeOfDay() const { return float(DateNumber::secondsSinceMidnight(now())); }
};

// Whether two times of day (seconds since midnight) lie more than `seconds` apart either way:
// a clock set back, and midnight passing, end a period as its running out does.
inline bool laterThan(float now, float then, double seconds) { return std::fabs(now - then) > seconds; }

class SystemClock : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

// A clock that tests set by hand.
class ManualClock : public Clock {
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2018, 5, 31), QTime(12, 0))) : current(start) {}
    QDateTime now() const override { return current; }
    void set(const QDateTime& t) { current = t; }
    void advanceMs(qint64 ms) { current = current.addMSecs(ms); }

private:
    QDateTime current;
};
