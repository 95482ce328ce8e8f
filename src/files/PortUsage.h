#pragma once
#include "common/DisplayUnit.h"

#include <cstdint>

struct LoadedFile;
struct HourCell;
class Tariff;

// Usage per port and hour from the hourly meter readings, in all four display units at
// once: ampere-hours, kVAh, kWh and money (each hour's kWh at the price of its local day and
// hour). Also MaxUsage in the chosen unit.
namespace PortUsage {
void compute(LoadedFile& file, DisplayUnit unit, const Tariff& tariff);
// Every hour at one price.
void compute(LoadedFile& file, DisplayUnit unit, double costPerKWh);
// The cell value of a unit (Ah, KVAh, KWh or Cost).
float value(const HourCell& cell, DisplayUnit unit);
// The ampere-hours of an hour from the meter readings at its start and at the next hour's:
// 0 when the meter did not rise, and for a step too large to be real.
float ampereHours(int32_t now, int32_t next);
}
