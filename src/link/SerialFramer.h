#pragma once
#include <QByteArray>

// Finds answer frames in the bytes received on the serial ports (one buffer for all ports).
// A frame starts with 1, 3 and a byte count N and is N + 5 bytes long; only 13 and 71 are
// accepted. Bytes after an accepted frame are dropped with it; garbage before a frame start
// is dropped. A start with any other length stays until the buffer is cleared.
class SerialFramer {
public:
    struct Result {
        bool frameStart = false; // the buffer began with 1, 3 at this receive
        QByteArray frame;        // an accepted frame (13 or 71 bytes), else empty
    };

    // Appends the bytes of one receive event and looks for a frame.
    Result receive(const QByteArray& bytes);
    void clear() { SerialBuffer.clear(); }
    bool isEmpty() const { return SerialBuffer.isEmpty(); }
    const QByteArray& buffer() const { return SerialBuffer; }

private:
    QByteArray SerialBuffer;
};
