#pragma once
#include "HidLibrary.h"

#include <memory>

// The USB backend to use: the simulated logger for a demonstration (or when the environment
// says ORVA_HID=sim), otherwise the system's HID devices.
std::unique_ptr<HidLibrary> makeHidLibrary(bool demo);
