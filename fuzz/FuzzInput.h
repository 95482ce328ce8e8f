#pragma once
#include <QByteArray>
#include <algorithm>
#include <cstddef>
#include <cstdint>

// The fuzzer's bytes taken in turn: single bytes and runs, zeros once they are used up.
struct FuzzInput {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
    bool more() const { return pos < size; }
    uint8_t byte() { return pos < size ? data[pos++] : 0; }
    QByteArray bytes(size_t n)
    {
        n = std::min(n, size - pos);
        QByteArray out(reinterpret_cast<const char*>(data + pos), qsizetype(n));
        pos += n;
        return out;
    }
};
