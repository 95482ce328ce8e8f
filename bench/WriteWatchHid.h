#pragma once
#include "link/hid/SimulatedHidLibrary.h"

#include <QElapsedTimer>

// The demo logger, noting when the first question after a mark was written to it.
class WriteWatchHid : public SimulatedHidLibrary {
public:
    WriteWatchHid() : SimulatedHidLibrary(LoggerModel::demo()) {}

    // From now on: the next question written is the first.
    void mark()
    {
        since.start();
        firstWriteNs = -1;
    }
    // Milliseconds from the mark to the first question written after it; -1: none yet.
    double firstWriteMs() const { return firstWriteNs < 0 ? -1 : firstWriteNs / 1e6; }

    void WriteEx(uint32_t vendorId, uint32_t productId, const HidBuffer& report) override
    {
        if (firstWriteNs < 0 && since.isValid())
            firstWriteNs = since.nsecsElapsed();
        SimulatedHidLibrary::WriteEx(vendorId, productId, report);
    }

private:
    QElapsedTimer since;
    qint64 firstWriteNs = -1;
};
