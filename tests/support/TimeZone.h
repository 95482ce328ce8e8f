#pragma once
#include <QByteArray>
#include <QtGlobal>
#include <ctime>

// The process's local time zone set to `zone` (an IANA name such as "Europe/Berlin") while the
// object lives, so that a test can walk a daylight-saving change wherever it runs.
class TimeZone {
public:
    explicit TimeZone(const char* zone) : had(qEnvironmentVariableIsSet("TZ")), before(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~TimeZone()
    {
        if (had)
            qputenv("TZ", before);
        else
            qunsetenv("TZ");
        tzset();
    }
    TimeZone(const TimeZone&) = delete;
    TimeZone& operator=(const TimeZone&) = delete;

private:
    bool had;
    QByteArray before;
};
