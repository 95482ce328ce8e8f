/*
 * Picks the USB backend once, at creation, and sets up the simulated one from the environment
 * before handing it over.
 */
#include "HidLibraryFactory.h"

#include "HidapiLibrary.h"
#include "SimulatedHidLibrary.h"

std::unique_ptr<HidLibrary> makeHidLibrary(bool demo)
{
    if (!demo && qgetenv("ORVA_HID") != "sim")
        return std::make_unique<HidapiLibrary>();
    auto demoLogger = std::make_unique<SimulatedHidLibrary>(LoggerModel::demo());
    demoLogger->setSpeed(SimulatedHidLibrary::speedFromEnvironment());
    QString error;
    // Text that does not parse only brings a warning: the simulated logger is still returned.
    if (const auto faults = SimFaults::parse(qEnvironmentVariable("ORVA_SIM_FAULTS"), &error))
        demoLogger->setFaults(*faults);
    else
        qWarning("ORVA_SIM_FAULTS: %s", qPrintable(error));
    return demoLogger;
}
