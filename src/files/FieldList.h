#pragma once
#include <QByteArrayView>
#include <array>
#include <cstdint>
#include <vector>

// The fields of one line of a download file, as views into the line's bytes. Only the
// boundaries are found: a per-sample line reads few of its 213 fields, and a dump line's
// words are read where they are used.
class FieldList {
public:
    static constexpr int kMax = 213;

    // false when the line has more fields than any line of a download file. The line's bytes
    // must stay in place while its fields are read.
    bool split(const char* line, qsizetype size);

    int count() const { return fieldCount; }
    QByteArrayView at(int k) const
    {
        const uint32_t from = starts[size_t(k)];
        return QByteArrayView(line + from, qsizetype(starts[size_t(k) + 1] - 1 - from));
    }

private:
    const char* line = nullptr;
    int fieldCount = 0;
    // Where each field begins; one more entry past the last field, as if a comma ended it.
    std::array<uint32_t, kMax + 1> starts{};
    // The commas of the line split last, one bit a byte, 64 bytes a word: the lines of a
    // per-sample file nearly always have theirs at the same places, and where a word is the
    // same the fields it ends are the same and are not looked for again.
    std::vector<uint64_t> lastCommas;
};
