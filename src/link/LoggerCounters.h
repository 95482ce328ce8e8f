#pragma once

struct LoggerState;

// The information words that tell one recording of a logger's memory from another: the
// logger's serial number, its reboot and reset counters and its memory position.
struct LoggerCounters {
    int serialNumber = 0;
    int reboots = 0;
    int memoryPosition = 0; // the filled end of the memory, 0 read as full
    int resets = 0;

    static LoggerCounters of(const LoggerState& state);
    // Whether `later` comes from the same recording: the same logger, neither restarted nor
    // reset since, and a memory position that did not go back. A logger that went on logging
    // in the meantime is the same recording.
    bool sameRecording(const LoggerCounters& later) const;
};
