#pragma once
#include "HidLibrary.h"

#include <memory>

// The USB backend to use: the simulated logger for a demonstration (or when the environment
// says ORVA_HID=sim), with the faults that ORVA_SIM_FAULTS names (for example
// "delay=1500,drop=20,duplicate=10"); otherwise the system's HID devices.
std::unique_ptr<HidLibrary> makeHidLibrary(bool demo);
