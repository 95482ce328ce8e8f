#pragma once
#include <QString>
#include <cstdint>
#include <vector>

// A logger of the history and, per port, the span and number of the hours held.
struct LoggerHours {
    struct Port {
        int number = 0;
        QString name;      // as the newest download named it
        qint64 firstHour = 0; // the hours' starts, seconds since 1970 UTC
        qint64 lastHour = 0;
        qint64 hours = 0;     // 0 unless counted
    };
    // Whether loggers() counts each port's hours, a walk over every hour held; the spans alone
    // take a look at each end of each port's key range.
    enum class Count { SpansOnly, Hours };
    int32_t serial = 0;
    QString deviceName; // as the newest download named it
    std::vector<Port> ports;
};
