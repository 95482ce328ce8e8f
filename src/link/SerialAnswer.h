#pragma once
#include "common/LoggerProtocol.h"

#include <QByteArray>
#include <cstdint>

// A serial answer as a value: the frame 1, function, N, H, L, payload, CRC without its
// framing. Packets::parseSerialAnswer makes one from a checked frame.
struct SerialAnswer {
    int function = 0;
    int address = 0; // H * 256 + L
    QByteArray payload; // N - 2 bytes: a 64-byte block, or the 6 bytes of a command answer

    int high() const { return address >> 8; }
    int low() const { return address & 0xFF; }
    bool carriesBlock() const { return payload.size() == LoggerProtocol::kBlockSize; }
    const uint8_t* data() const { return reinterpret_cast<const uint8_t*>(payload.constData()); }
};
