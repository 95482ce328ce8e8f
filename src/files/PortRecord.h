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
    int32_t Total = 0;
    int32_t InUse = 0;
};
