#pragma once
#include <QString>
#include <cstdint>

// One port's settings and figures in a file view (entry p = port p).
struct PortRecord {
    QString Name;
    int32_t SN = 0;
    int32_t Volt = 0;
    float PF = 0;
    QString Notes;
    // A whole number in the view's unit; a double, as no 32-bit integer holds every total.
    double Total = 0;
    int32_t InUse = 0;
};
