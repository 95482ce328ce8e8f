#pragma once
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
    int bitErrors = 0;      // one flipped bit in about one answer in N (0: none)
    int drop = 0;           // one answer in N is not sent (0: none)
    int delayMs = 0;        // before every answer
    int announceMs = 3000;  // information answers sent unasked after this much silence (0: never)

    static QString usage();
    // Nothing (and a message in *error) when the arguments are bad.
    static std::optional<SimOptions> parse(const QStringList& args, QString* error);
};
