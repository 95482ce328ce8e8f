#pragma once
#include <QByteArray>
#include <vector>

// Finds answer frames in the bytes received on the serial ports (one buffer for all ports).
// A frame starts with 1, 3 and a byte count N, is N + 5 bytes long (13 or 71) and checks with
// its CRC. Garbage before a frame start is dropped. A start with another length, or a frame
// whose CRC fails, was no frame: the search goes on from its next byte at once, so a false
// start costs only its own bytes. Bytes after a frame are framed in turn.
class SerialFramer {
public:
    struct Result {
        bool frameStart = false;        // a frame start stood at the buffer's head at this receive
        bool corrupted = false;         // a whole frame came whose CRC failed
        std::vector<QByteArray> frames; // the frames found, in order
    };

    // Appends the bytes of one receive event and takes out every complete frame.
    Result receive(const QByteArray& bytes);
    void clear() { SerialBuffer.clear(); }
    bool isEmpty() const { return SerialBuffer.isEmpty(); }
    const QByteArray& buffer() const { return SerialBuffer; }

private:
    // Drops the bytes before the next possible frame start after the head.
    void skipToNextStart();

    QByteArray SerialBuffer;
};
