/*
 * Cuts a stream of received bytes into frames. Bytes pile up in SerialBuffer across calls, and
 * each pass of the loop in receive() takes out a frame, skips ahead or stops to wait for more.
 */
#include "SerialFramer.h"

#include "Packets.h"

namespace {
const QByteArray kFrameStart("\x01\x03", 2);
}

void SerialFramer::skipToNextStart()
{
    // Searching from 1 passes over a start already rejected at the head; from 0 it would be found
    // again and the loop would never end.
    const qsizetype start = SerialBuffer.indexOf(kFrameStart, 1);
    if (start > 0) {
        SerialBuffer.remove(0, start);
        return;
    }
    // Keep a final 1: its 3 may be in the next receive.
    if (SerialBuffer.size() > 1 && SerialBuffer.endsWith('\x01'))
        SerialBuffer = SerialBuffer.right(1);
    else
        SerialBuffer.clear();
}

SerialFramer::Result SerialFramer::receive(const QByteArray& bytes)
{
    SerialBuffer.append(bytes);
    Result result;
    while (SerialBuffer.size() >= 3) {
        if (!SerialBuffer.startsWith(kFrameStart)) {
            skipToNextStart();
            continue;
        }
        result.frameStart = true;
        // Unsigned, since a count above 127 could otherwise turn negative; a count of 8 makes n
        // 13.
        const int n = uint8_t(SerialBuffer[2]) + 5;
        if (!Packets::acceptedLength(n)) {
            skipToNextStart();
            continue;
        }
        if (SerialBuffer.size() < n)
            break; // the rest of the frame is still on its way
        const QByteArray frame = SerialBuffer.left(n);
        if (Packets::CalcCrc(frame) != 0) {
            result.corrupted = true;
            skipToNextStart();
            continue;
        }
        result.frames.push_back(frame);
        SerialBuffer.remove(0, n);
    }
    return result;
}
