#pragma once
#include "sim/SimFaults.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// The command line of orva-logger-sim.
struct SimOptions {
    QString imageFile;      // memory image from a download file; else generated
    uint32_t seed = 1;      // the generated logger and the fault dice
    int ports = 10;         // generated: ports with a sensor
    int hours = 240;        // generated: hours logged
    int paceBaud = 0;       // 0: answer as fast as the terminal takes it
    int announceMs = 3000;  // information answers sent unasked after this much silence (0: never)
    SimFaults faults;       // --delay MS, --drop N, --duplicate N ... (one option per fault)

    static QString usage();
    // Nothing (and a message in *error) when the arguments are bad.
    static std::optional<SimOptions> parse(const QStringList& args, QString* error);
};
