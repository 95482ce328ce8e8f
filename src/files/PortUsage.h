#pragma once

struct LoadedFile;
struct HourCell;

// Usage per port and hour from the hourly meter readings, in all four display units at
// once: ampere-hours, kVAh, kWh and money. Also MaxUsage in the chosen unit.
namespace PortUsage {
// unit: 0 Current, 1 Apparent Power, 2 Power, 3 Currency.
void compute(LoadedFile& file, int unit, double costPerKWh);
// The cell value of a unit (Ah, KVAh, KWh or Cost).
float value(const HourCell& cell, int unit);
}
