#include "DownloadFileReader.h"

#include "DateTimeText.h"
#include "LoadedFile.h"
#include "common/Cp1252.h"
#include "common/DateNumber.h"
#include "common/LoggerProtocol.h"
#include "common/NumberText.h"

#include <QBuffer>
#include <QDate>
#include <QFileInfo>
#include <array>
#include <cstring>
#include <optional>

// The fields of one line, as views into the line's bytes.
// Fields made of blanks and up to nine digits (nearly all of a memory dump) are read while
// splitting, so that the dump lines cost one pass over their bytes.
struct FieldList {
    static constexpr int kMax = 213;
    std::array<QByteArrayView, kMax> at;
    std::array<int32_t, kMax> plain; // valid where isPlain
    std::array<bool, kMax> isPlain;
    int count = 0;
};

namespace {

// A line longer than this cannot be a line of either format; it is skipped unread.
constexpr qsizetype kMaxLine = 16 * 1024 * 1024;

QByteArrayView trimmedBlanks(QByteArrayView v)
{
    while (!v.isEmpty() && (v.front() == ' ' || v.front() == '\t'))
        v = v.sliced(1);
    while (!v.isEmpty() && (v.back() == ' ' || v.back() == '\t'))
        v.chop(1);
    return v;
}

// Plain decimal digits (with an optional minus sign and blanks around them) are read
// directly: that is nearly every field of a download file, and reading through QString
// would dominate the loading time.
std::optional<qint64> plainInteger(QByteArrayView v)
{
    v = trimmedBlanks(v);
    bool negative = false;
    if (!v.isEmpty() && v.front() == '-') {
        negative = true;
        v = v.sliced(1);
    }
    if (v.isEmpty() || v.size() > 15)
        return std::nullopt;
    qint64 n = 0;
    for (const char c : v) {
        if (c < '0' || c > '9')
            return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return negative ? -n : n;
}

QString text(QByteArrayView v)
{
    return Cp1252::decode(v.toByteArray());
}

std::optional<qint32> wholeNumber(QByteArrayView v, const QLocale& locale)
{
    if (const auto n = plainInteger(v)) {
        if (*n > 2147483647 || *n < -2147483648LL)
            return std::nullopt;
        return qint32(*n);
    }
    return NumberText::toWholeNumber(text(v), locale);
}

// "0" followed by the field: an empty field reads as 0.
std::optional<qint32> zeroPrefixedWhole(QByteArrayView v, const QLocale& locale)
{
    const QByteArrayView t = trimmedBlanks(v);
    if (t.isEmpty())
        return 0;
    return wholeNumber(QByteArray("0") + t.toByteArray(), locale);
}

std::optional<float> zeroPrefixedSingle(QByteArrayView v, const QLocale& locale)
{
    const QByteArrayView t = trimmedBlanks(v);
    if (t.isEmpty())
        return 0.0f;
    return NumberText::toSingle(QStringLiteral("0") + text(t), locale);
}

// Splits at every comma; false when the line has more fields than any line of a download file.
bool split(const char* line, qsizetype size, FieldList& fields)
{
    enum State { Leading, Digits, Trailing, Other };
    fields.count = 0;
    qsizetype start = 0;
    State state = Leading;
    int digits = 0;
    int32_t value = 0;
    for (qsizetype i = 0;; ++i) {
        const char c = i < size ? line[i] : ',';
        if (c == ',') {
            if (fields.count == FieldList::kMax)
                return false;
            const size_t f = size_t(fields.count++);
            fields.at[f] = QByteArrayView(line + start, i - start);
            fields.isPlain[f] = state != Other && digits > 0;
            fields.plain[f] = value;
            if (i >= size)
                return true;
            start = i + 1;
            state = Leading;
            digits = 0;
            value = 0;
        } else if (c >= '0' && c <= '9') {
            if ((state == Leading || state == Digits) && digits < 9) {
                state = Digits;
                ++digits;
                value = value * 10 + (c - '0');
            } else {
                state = Other;
            }
        } else if (c == ' ') {
            if (state == Digits)
                state = Trailing;
        } else {
            state = Other;
        }
    }
}

// Returns through `out` rather than an optional: this runs for every word of a dump, and
// the optional's separate value and flag stores stall the load that reads them back.
bool fieldNumber(const FieldList& fields, int k, const QLocale& locale, qint32& out)
{
    if (fields.isPlain[size_t(k)]) {
        out = fields.plain[size_t(k)];
        return true;
    }
    const auto n = wholeNumber(fields.at[size_t(k)], locale);
    if (n)
        out = *n;
    return n.has_value();
}

}

DownloadFileReader::DownloadFileReader(LoadedFile& f, double nowDay, double modifiedDay, const QLocale& loc)
    : file(f), now(nowDay), modified(modifiedDay), locale(loc), fields(std::make_unique<FieldList>())
{
}

DownloadFileReader::~DownloadFileReader() = default;

double DownloadFileReader::modificationTime(const QString& path)
{
    const QDateTime m = QFileInfo(path).lastModified();
    return m.isValid() ? DateNumber::fromDateTime(m.toLocalTime()) : 0;
}

void DownloadFileReader::begin()
{
    file.Samples.clear();
    file.SampleCount = 0;
    // The image is rebuilt from this file alone: bytes left by a previously shown file would
    // decode as records of this one wherever its dump is incomplete.
    file.FileImage.fill(0);
    file.StartDate = now;
    file.EndDate = DateNumber::fromDateTime(QDateTime(QDate(2001, 1, 1), QTime(0, 0)));
    file.DeviceName.clear();
    file.MemoryEnd = 0;
    file.LoggedHours = 0;
    pending.clear();
    pendingTooLong = false;
    afterCr = false;
}

void DownloadFileReader::finish()
{
    if (file.FileFormat == 1 && file.SampleCount > 0) {
        file.StartDate = DateNumber::wholeDay(file.StartDate);
        file.EndDate = DateNumber::wholeDay(file.EndDate) + 1;
    }
}

void DownloadFileReader::read(QIODevice& device)
{
    begin();
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    bool going = true;
    while (going) {
        const qint64 n = device.read(chunk.data(), chunk.size());
        if (n <= 0)
            break;
        going = feed(chunk.constData(), qsizetype(n));
    }
    if (going && (!pending.isEmpty() || pendingTooLong))
        handleLine(pending.constData(), pendingTooLong ? kMaxLine + 1 : pending.size());
    finish();
}

void DownloadFileReader::read(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    read(buffer);
}

namespace {
// The first CR or LF: lines end at CR LF or a lone CR as written on Windows, and at a
// lone LF too, so that a file saved by a Linux editor still reads.
const char* lineEnd(const char* from, const char* to)
{
    for (const char* p = from; p < to; ++p)
        if (*p == '\r' || *p == '\n')
            return p;
    return nullptr;
}
}

bool DownloadFileReader::feed(const char* data, qsizetype size)
{
    qsizetype start = 0;
    if (afterCr && size > 0) {
        afterCr = false;
        if (data[0] == '\n')
            start = 1;
    }
    while (start < size) {
        const char* cr = lineEnd(data + start, data + size);
        const qsizetype end = cr ? cr - data : size;
        if (!pendingTooLong) {
            if (pending.size() + (end - start) > kMaxLine) {
                pendingTooLong = true;
                pending.clear();
            } else if (!cr || !pending.isEmpty()) {
                pending.append(data + start, end - start);
            }
        }
        if (!cr)
            return true;
        bool going;
        if (pendingTooLong || !pending.isEmpty())
            going = handleLine(pending.constData(), pendingTooLong ? kMaxLine + 1 : pending.size());
        else
            going = handleLine(data + start, end - start);
        pending.clear();
        pendingTooLong = false;
        if (!going)
            return false;
        start = end + 1;
        if (*cr != '\r')
            continue;
        if (start == size)
            afterCr = true;
        else if (data[start] == '\n')
            ++start;
    }
    return true;
}

bool DownloadFileReader::handleLine(const char* line, qsizetype size)
{
    if (file.SampleCount >= kSampleLimit)
        return false;
    if (size == 0 || size > kMaxLine)
        return true;
    FieldList& f = *fields;
    if (!split(line, size, f))
        return true;
    switch (f.count) {
    case 213: perSampleLine(f); break;
    case 33: memoryImageLine(f); break;
    case 9: deviceLine(f); break;
    case 7: portLine(f); break;
    default: break;
    }
    return true;
}

void DownloadFileReader::perSampleLine(const FieldList& fields)
{
    file.FileFormat = 1;
    file.DeviceName = text(fields.at[2]);
    std::optional<std::optional<double>> time; // read once, when a port needs it
    for (int p = 1; p <= 30; ++p) {
        const int g = 7 * (p - 1) + 4;
        if (fields.at[size_t(g)] == QByteArrayView("0"))
            continue;
        PortRecord& port = file.Ports[size_t(p)];
        if (const auto sn = wholeNumber(fields.at[size_t(g)], locale))
            port.SN = *sn;
        port.Name = text(fields.at[size_t(g + 1)]);
        if (const auto volt = zeroPrefixedWhole(fields.at[size_t(g + 2)], locale))
            port.Volt = *volt;
        if (port.Volt == 0)
            port.Volt = 230;
        if (const auto pf = zeroPrefixedSingle(fields.at[size_t(g + 3)], locale))
            port.PF = *pf;
        if (port.PF == 0)
            port.PF = 1;
        if (!time)
            time = DateTimeText::parse(text(fields.at[0]), locale);
        // A sample without a readable time would stretch the time axis back to 1899.
        if (!*time)
            continue;
        Sample sample;
        sample.time = **time;
        sample.port = p;
        if (const auto value = wholeNumber(fields.at[size_t(g + 4)], locale))
            sample.value = *value;
        file.StartDate = std::min(file.StartDate, sample.time);
        file.EndDate = std::max(file.EndDate, sample.time);
        file.Samples.push_back(sample);
        ++file.SampleCount;
    }
}

void DownloadFileReader::memoryImageLine(const FieldList& fields)
{
    file.FileFormat = 2;
    qint32 offset = 0;
    if (!fieldNumber(fields, 0, locale, offset))
        return;
    const qint64 a = offset;
    const qint64 last = qint64(file.FileImage.size()) - 1;
    for (int k = 1; k <= 32; ++k) {
        const qint64 at = a + 2 * (k - 1);
        if (at > last)
            break;
        if (a >= LoggerProtocol::kRecordStart)
            ++file.SampleCount;
        qint32 w = 0;
        if (!fieldNumber(fields, k, locale, w) || w < 0 || w > 65535 || at < 0)
            continue;
        file.FileImage[size_t(at)] = uint8_t(w / 256);
        if (at + 1 <= last)
            file.FileImage[size_t(at + 1)] = uint8_t(w % 256);
    }
}

void DownloadFileReader::deviceLine(const FieldList& fields)
{
    if (fields.at[0] != QByteArrayView("Device"))
        return;
    if (const auto end = NumberText::toNumber(text(fields.at[5]), locale))
        file.MemoryEnd = *end;
    if (const auto hours = wholeNumber(fields.at[6], locale))
        file.LoggedHours = *hours & 2047;
    const QString start = text(fields.at[8]);
    if (NumberText::val(start) == 0)
        file.StartDate = modified - file.LoggedHours / 24.0;
    else if (const auto date = DateTimeText::parse(start, locale))
        file.StartDate = *date;
}

void DownloadFileReader::portLine(const FieldList& fields)
{
    if (!fields.at[0].startsWith(QByteArrayView("Port")))
        return;
    const auto n = wholeNumber(fields.at[0].sliced(4).first(std::min<qsizetype>(2, fields.at[0].size() - 4)), locale);
    if (!n || *n < 0 || *n > 30)
        return;
    PortRecord& port = file.Ports[size_t(*n)];
    port.Name = text(fields.at[1]);
    if (const auto sn = wholeNumber(fields.at[2], locale))
        port.SN = *sn;
    if (const auto volt = zeroPrefixedWhole(fields.at[3], locale))
        port.Volt = *volt;
    if (const auto pf = zeroPrefixedSingle(fields.at[4], locale))
        port.PF = *pf;
    port.InUse = 1;
    if (port.PF == 0)
        port.PF = 1;
}
