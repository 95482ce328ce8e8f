#include "HidLibraryFactory.h"

#include "HidapiLibrary.h"
#include "SimulatedHidLibrary.h"

std::unique_ptr<HidLibrary> makeHidLibrary(bool demo)
{
    if (demo || qgetenv("ORVA_HID") == "sim")
        return std::make_unique<SimulatedHidLibrary>();
    return std::make_unique<HidapiLibrary>();
}
