#include "SerialFramer.h"

#include "Packets.h"

namespace {
const QByteArray kFrameStart("\x01\x03", 2);
}

SerialFramer::Result SerialFramer::receive(const QByteArray& bytes)
{
    SerialBuffer.append(bytes);
    Result result;
    while (SerialBuffer.size() >= 3) {
        if (SerialBuffer.startsWith(kFrameStart)) {
            result.frameStart = true;
            const int n = uint8_t(SerialBuffer[2]) + 5;
            if (SerialBuffer.size() >= n && Packets::acceptedLength(n)) {
                result.frame = SerialBuffer.left(n);
                SerialBuffer.clear();
            }
            return result;
        }
        // Drop the garbage before the next frame start and look again at once.
        const qsizetype start = SerialBuffer.indexOf(kFrameStart, 1);
        if (start > 0) {
            SerialBuffer.remove(0, start);
            continue;
        }
        // Keep a final 1: its 3 may be in the next receive.
        if (SerialBuffer.endsWith('\x01'))
            SerialBuffer = SerialBuffer.right(1);
        else
            SerialBuffer.clear();
        return result;
    }
    return result;
}
