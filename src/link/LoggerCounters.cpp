#include "LoggerCounters.h"

#include "LoggerState.h"

LoggerCounters LoggerCounters::of(const LoggerState& state)
{
    LoggerCounters counters;
    counters.serialNumber = state.IntValue(0);
    counters.reboots = state.IntValue(2);
    // A full logger reports its position as 0: that is the end of the memory, not its start.
    const int position = state.IntValue(8);
    counters.memoryPosition = position == 0 ? LoggerProtocol::kMemoryEnd : position;
    counters.resets = state.IntValue(12);
    return counters;
}

bool LoggerCounters::sameRecording(const LoggerCounters& later) const
{
    return later.serialNumber == serialNumber && later.reboots == reboots && later.resets == resets &&
           later.memoryPosition >= memoryPosition;
}
