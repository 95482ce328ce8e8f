#pragma once
#include "common/DisplayUnit.h"

struct LoadedFile;
struct HourCell;

// Usage per port and hour from the hourly meter readings, in all four display units at
// once: ampere-hours, kVAh, kWh and money (the kWh priced). Also MaxUsage in the chosen unit.
namespace PortUsage {
void compute(LoadedFile& file, DisplayUnit unit, double costPerKWh);
// The cell value of a unit (Ah, KVAh, KWh or Cost).
float value(const HourCell& cell, DisplayUnit unit);
}
