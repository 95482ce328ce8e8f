#pragma once
struct LoadedFile;
class UsageSeries;

// A usage series as the views' hour table: the series' hours become slots 0.. in order, each
// at its true local wall-clock hour (a repeated local hour shows twice, a skipped one not at
// all), with the series' ampere-hours, meter readings, ports and device name. What a loaded
// memory-image file gives the views, a series gives them too.
namespace SeriesSlots {
void fill(LoadedFile& file, const UsageSeries& series);
}
