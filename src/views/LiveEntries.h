#pragma once
#include <QString>
#include <array>

// The texts of the live port rows (entry i = port i + 1) kept while a file view has the row
// boxes: the file views use box p for their port p, so without a copy of their own the
// voltages and power factors typed in the live view would come back shifted by one port, or
// be replaced by a file's values.
struct LiveEntries {
    static constexpr int kRows = 30;
    std::array<QString, kRows> name;
    std::array<QString, kRows> volt;
    std::array<QString, kRows> pf;
    // The last figure each voltage and power-factor box held (EditorBox::lastFigure).
    std::array<QString, kRows> lastVolt;
    std::array<QString, kRows> lastPf;

    bool operator==(const LiveEntries&) const = default;
};
