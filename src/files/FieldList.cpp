#include "FieldList.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Bit i set where p[i] is a comma, for the 64 bytes at p; sixteen are compared at once where
// the processor can.
uint64_t commaBits(const char* p)
{
#if defined(__SSE2__)
    const __m128i comma = _mm_set1_epi8(',');
    uint64_t bits = 0;
    for (int k = 0; k < 4; ++k) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        bits |= uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(block, comma)))) << (16 * k);
    }
    return bits;
#else
    uint64_t bits = 0;
    for (int i = 0; i < 64; ++i)
        bits |= uint64_t(p[i] == ',') << i;
    return bits;
#endif
}

// The comma bits of the 64 bytes of the line from `at`; the end of the line is copied out so
// that nothing past it is read.
uint64_t commaBitsAt(const char* line, qsizetype size, qsizetype at)
{
    if (size - at >= 64)
        return commaBits(line + at);
    std::array<char, 64> rest{};
    std::memcpy(rest.data(), line + at, size_t(size - at));
    return commaBits(rest.data());
}

}

bool FieldList::split(const char* data, qsizetype size)
{
    line = data;
    const size_t words = size_t((size + 63) / 64);
    const size_t known = std::min(words, lastCommas.size());
    int commas = 0;
    size_t w = 0;
    // Words with the last line's commas: their fields' starts are in place already.
    for (; w < known; ++w) {
        const uint64_t bits = commaBitsAt(data, size, qsizetype(w * 64));
        if (bits != lastCommas[w])
            break;
        commas += std::popcount(bits);
    }
    lastCommas.resize(words);
    for (; w < words; ++w) {
        uint64_t bits = commaBitsAt(data, size, qsizetype(w * 64));
        lastCommas[w] = bits;
        if (commas + std::popcount(bits) >= kMax) {
            lastCommas.clear(); // the starts are not all in place
            return false;
        }
        for (; bits; bits &= bits - 1)
            starts[size_t(++commas)] = uint32_t(w * 64 + size_t(std::countr_zero(bits)) + 1);
    }
    fieldCount = commas + 1;
    starts[0] = 0;
    starts[size_t(fieldCount)] = uint32_t(size + 1);
    return true;
}
