#pragma once
#include <QString>
#include <optional>
#include <vector>

// The ways a simulated logger misbehaves, for orva-logger-sim (options --delay MS ...) and the
// simulated USB logger (ORVA_SIM_FAULTS=delay=1500,drop=20,duplicate=10). Every value 0 means
// that fault is off. Bit errors and false frame starts are faults of the serial line only.
struct SimFaults {
    // How much later than the others a late answer comes.
    static constexpr int kLateMs = 1500;

    int delay = 0;        // ms before every answer
    int late = 0;         // one answer in N comes kLateMs later
    int drop = 0;         // one answer in N is not sent
    int duplicate = 0;    // one answer in N is sent twice
    int bitErrors = 0;    // one flipped bit in about one answer in N
    int falseStart = 0;   // a false frame start (1, 3 and a bad length) before one answer in N
    int unasked = 0;      // an unasked information answer every N ms
    int cutAfter = 0;     // after N answers the logger hears no more questions (serial: it
                          // still announces itself; USB: it is unplugged)
    int silentAfter = 0;  // after N answers the logger sends nothing more
    int restartAfter = 0; // after N answers the logger restarts once: its reboot counter goes
                          // up and its recording starts again from an empty memory

    struct Field {
        const char* name; // the key in ORVA_SIM_FAULTS, and the option without its "--"
        int SimFaults::*value;
    };
    static const std::vector<Field>& fields();

    // "delay=1500,drop=20"; nothing (and the reason in *error) for a bad text. "" is no fault.
    static std::optional<SimFaults> parse(const QString& text, QString* error);
};
