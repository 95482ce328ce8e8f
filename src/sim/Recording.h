#pragma once
#include "Dice.h"

#include <QtGlobal>
#include <vector>

// The part of a simulated logger that goes on logging: its ports' loads and meters, and the
// hours recorded so far. The logger model writes what it yields into its memory and words.
struct Recording {
    struct Port {
        int number = 0; // 1..30
        int baseMilliamps = 0;
        qint64 totalMilliampHours = 0;
        int hourMilliamps = 0;    // the load of the hour being logged
        int presentMilliamps = 0; // what the logger shows now: the hour's load, moving a little
    };

    std::vector<Port> ports;
    Dice dice;
    int hours = 0;            // hours recorded; the next record is for slot hours + 1
    double pendingSeconds = 0; // simulated seconds past the last whole hour
    // With a calendar, loads follow the weekday too (quiet weekends), counted from the day
    // number and hour of slot 0; without one, only the hour counter's time of day counts.
    bool calendar = false;
    int startDay = 0;
    int startHour = 0;

    // The load of slot `slot` in percent of a port's base current.
    int loadPercent(int slot);
};
