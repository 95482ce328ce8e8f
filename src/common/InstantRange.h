#pragma once
#include <QtGlobal>

// A stretch of time [from, to), seconds since 1970 UTC.
struct InstantRange {
    qint64 from = 0;
    qint64 to = 0;
};
