#include "PortUsage.h"

#include "LoadedFile.h"
#include "SlotClock.h"
#include "common/Money.h"
#include "common/Tariff.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A step of more than this many ampere-hours in one hour is taken as a faulty reading.
constexpr double kMaxAhPerHour = 65;

// Products are computed in double from single operands and stored as single; a product
// beyond the single range (absurd voltages or prices) saturates instead of overflowing.
float single(double x)
{
    constexpr double top = std::numeric_limits<float>::max();
    if (std::isnan(x))
        return 0;
    return float(std::clamp(x, -top, top));
}

void resetUsage(LoadedFile& file)
{
    // Every port's cells, 32 included, which nothing fills: one pass over the table. Given
    // ampere-hours are the hours' own and stay.
    for (HourCell& cell : file.HourUsage) {
        if (!file.AhGiven)
            cell.Ah = 0;
        cell.KVAh = cell.KWh = cell.Cost = 0;
    }
    file.MaxUsage = 1;
}

// A port out of use shows no usage, whatever its hours hold.
void clearPort(LoadedFile& file, int p)
{
    for (int s = 0; s < file.SlotCount; ++s)
        file.cell(p, s).Ah = 0;
}

// The price of each slot's local day and hour, as the views and the copy name the slot's hour.
std::vector<double> slotPrices(const LoadedFile& file, const Tariff& tariff, int first, int last)
{
    const SlotClock clock(file.StartDate);
    std::vector<double> prices(size_t(std::max(last + 1, 0)));
    for (int s = first; s <= last; ++s) {
        const auto [day, time] = clock.at(file.wallHour(s));
        prices[size_t(s)] = tariff.priceAt(day, time.hour());
    }
    return prices;
}

}

namespace PortUsage {

float value(const HourCell& cell, DisplayUnit unit)
{
    switch (unit) {
    case DisplayUnit::Current: return cell.Ah;
    case DisplayUnit::ApparentPower: return cell.KVAh;
    case DisplayUnit::Power: return cell.KWh;
    case DisplayUnit::Currency: return cell.Cost;
    }
    return cell.KWh;
}

float ampereHours(int32_t now, int32_t next)
{
    if (next <= now)
        return 0;
    const double a = (double(next) - double(now)) / 10;
    return a > kMaxAhPerHour ? 0 : single(a);
}

void compute(LoadedFile& file, DisplayUnit unit, double costPerKWh)
{
    compute(file, unit, Tariff::single(costPerKWh));
}

void compute(LoadedFile& file, DisplayUnit unit, const Tariff& tariff)
{
    resetUsage(file);
    if (file.FileFormat != 2)
        return;
    const int first = std::max(file.FirstSlot, 0);
    // Made from readings, an hour's usage needs the reading of the hour after it.
    const int last = std::min(file.LastSlot, file.SlotCount - (file.AhGiven ? 1 : 2));
    const std::vector<double> prices = slotPrices(file, tariff, first, last);
    for (int p = 1; p <= 30; ++p) {
        const PortRecord& port = file.Ports[size_t(p)];
        if (port.InUse == 0) {
            if (file.AhGiven)
                clearPort(file, p);
            continue;
        }
        for (int s = first; s <= last; ++s) {
            HourCell& cell = file.cell(p, s);
            const float ah = file.AhGiven ? cell.Ah : ampereHours(cell.Meter, file.cell(p, s + 1).Meter);
            if (ah == 0)
                continue;
            cell.Ah = ah;
            cell.KVAh = single(double(cell.Ah) * double(port.Volt) / 1000);
            cell.KWh = single(double(cell.KVAh) * double(port.PF));
            cell.Cost = single(Money::forKWh(double(cell.KWh), prices[size_t(s)]));
            file.MaxUsage = std::max(file.MaxUsage, value(cell, unit));
        }
    }
}

}
