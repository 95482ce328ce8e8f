/*
 * Turns file name bytes into text and back. Decoding passes valid UTF-8 sequences on and stores
 * any other byte b as the lone unit 0xDC00 + b; encoding turns such units back into single bytes.
 * The display form gives up those bytes, so it cannot be used to open a file.
 */
#include "FileName.h"

namespace {

constexpr char16_t kCarriedFirst = 0xDC80;
constexpr char16_t kCarriedLast = 0xDCFF;

// A low surrogate after a high one is half of a real character, not a carried byte.
bool carried(const QString& name, qsizetype i)
{
    const char16_t unit = name[i].unicode();
    return unit >= kCarriedFirst && unit <= kCarriedLast && !(i > 0 && name[i - 1].isHighSurrogate());
}

bool continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The length of the valid UTF-8 sequence at data[i], or 0 when the byte starts none.
int sequenceLength(const unsigned char* data, qsizetype size, qsizetype i)
{
    const unsigned char b = data[i];
    if (b < 0x80)
        return 1;
    int length = 0;
    // The smallest code point that needs this length, which exposes overlong forms: E0 80 AF gives
    // 0x2F, below 0x800.
    char32_t least = 0;
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
        least = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        least = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        least = 0x10000;
    } else {
        return 0;
    }
    if (i + length > size)
        return 0;
    // Keeps the lead byte's payload bits: mask 0x1F for two bytes, 0x0F for three, 0x07 for four.
    char32_t code = b & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        if (!continuation(data[i + k]))
            return 0;
        code = (code << 6) | (data[i + k] & 0x3F);
    }
    // Overlong forms, surrogates and code points past Unicode are not valid UTF-8.
    if (code < least || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return 0;
    return length;
}

}

namespace FileName {

QString decode(const QByteArray& bytes)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype size = bytes.size();
    QString out;
    out.reserve(size);
    for (qsizetype i = 0; i < size;) {
        const int length = sequenceLength(data, size, i);
        if (length == 0) {
            // Only this byte is consumed, so valid text right after a broken sequence is still
            // recognised. 0xE9 alone becomes U+DCE9; bytes below 0x80 are valid by themselves, so
            // carried units start at U+DC80.
            out += QChar(char16_t(0xDC00 + data[i]));
            ++i;
            continue;
        }
        out += QString::fromUtf8(reinterpret_cast<const char*>(data + i), length);
        i += length;
    }
    return out;
}

QByteArray encode(const QString& name)
{
    QByteArray out;
    out.reserve(name.size());
    qsizetype from = 0;
    // Converts the text between carried units in one piece, so that surrogate pairs reach toUtf8
    // whole.
    auto flush = [&](qsizetype to) {
        if (to > from)
            out += QStringView(name).mid(from, to - from).toUtf8();
    };
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (!carried(name, i))
            continue;
        flush(i);
        out += char(name[i].unicode() - 0xDC00);
        from = i + 1;
    }
    flush(name.size());
    return out;
}

QString shown(const QString& name)
{
    QString out = name;
    for (qsizetype i = 0; i < name.size(); ++i)
        if (carried(name, i))
            out[i] = QChar::ReplacementCharacter;
    return out;
}

}
