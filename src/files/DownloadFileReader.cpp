#include "DownloadFileReader.h"

#include "DateTimeText.h"
#include "FieldList.h"
#include "LoadedFile.h"
#include "common/Blanks.h"
#include "common/Cp1252.h"
#include "common/DateNumber.h"
#include "common/NativeFile.h"
#include "common/LoggerProtocol.h"
#include "common/NumberText.h"

#include <QBuffer>
#include <QDate>
#include <array>
#include <cstring>
#include <optional>

namespace {

// A line longer than this cannot be a line of either format; it is skipped unread.
constexpr qsizetype kMaxLine = 16 * 1024 * 1024;

// Plain decimal digits (with an optional minus sign and blanks around them) are read
// directly: that is nearly every field of a download file, and reading through QString
// would dominate the loading time.
std::optional<qint64> plainInteger(QByteArrayView v)
{
    v = Blanks::fieldTrimmed(v);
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
    const QByteArrayView t = Blanks::fieldTrimmed(v);
    if (t.isEmpty())
        return 0;
    return wholeNumber(QByteArray("0") + t.toByteArray(), locale);
}

std::optional<float> zeroPrefixedSingle(QByteArrayView v, const QLocale& locale)
{
    const QByteArrayView t = Blanks::fieldTrimmed(v);
    if (t.isEmpty())
        return 0.0f;
    return NumberText::toSingle(QStringLiteral("0") + text(t), locale);
}

// Whether the field's leading digits (after blanks) make a number above 0: "0.5", "-3" and
// "abc" do not, "2010-03-05" does.
bool leadingDigitsAboveZero(QByteArrayView v)
{
    qsizetype i = 0;
    while (i < v.size() && (v[i] == ' ' || v[i] == '\t'))
        ++i;
    for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i)
        if (v[i] != '0')
            return true;
    return false;
}

// Returns through `out` rather than an optional: this runs for every word of a dump, and
// the optional's separate value and flag stores stall the load that reads them back.
bool fieldNumber(const FieldList& fields, int k, const QLocale& locale, qint32& out)
{
    const QByteArrayView v = fields.at(k);
    // Blanks and up to nine digits, nearly every word of a dump, read in one short pass
    // with one test of the end and one of the digit a character: the fuzz targets'
    // instrumentation makes a call of every comparison.
    const char* p = v.data();
    const char* const end = p + v.size();
    while (p != end && *p == ' ')
        ++p;
    const char* const first = p;
    const char* const digitsStop = end - first > 9 ? first + 9 : end;
    qint32 n = 0;
    for (unsigned digit; p != digitsStop && (digit = unsigned(*p - '0')) <= 9; ++p)
        n = n * 10 + qint32(digit);
    const char* const digitsEnd = p;
    while (p != end && *p == ' ')
        ++p;
    if (p == end && digitsEnd != first) {
        out = n;
        return true;
    }
    const auto whole = wholeNumber(v, locale);
    if (whole)
        out = *whole;
    return whole.has_value();
}

bool isZero(QByteArrayView v) { return v.size() == 1 && v.front() == '0'; }

}

DownloadFileReader::DownloadFileReader(LoadedFile& f, double nowDay, double modifiedDay, const QLocale& loc)
    : file(f), now(nowDay), modified(modifiedDay), locale(loc), fields(std::make_unique<FieldList>())
{
}

DownloadFileReader::~DownloadFileReader() = default;

double DownloadFileReader::modificationTime(const QString& path)
{
    const QDateTime m = NativeFile::modified(path);
    return m.isValid() ? DateNumber::fromDateTime(m.toLocalTime()) : 0;
}

void DownloadFileReader::begin()
{
    file.Samples.clear();
    file.SampleCount = 0;
    // A series shown before left an hour table of its own size.
    if (file.SlotCount != LoadedFile::kSlots || file.AhGiven || !file.SlotWallHour.empty())
        file.resetSlots(LoadedFile::kSlots);
    // The image is rebuilt from this file alone: bytes left by a previously shown file would
    // decode as records of this one wherever its dump is incomplete.
    file.FileImage.fill(0);
    file.StartDate = now;
    file.EndDate = DateNumber::fromDateTime(QDateTime(QDate(2001, 1, 1), QTime(0, 0)));
    file.DeviceName.clear();
    file.LoggerSerial.reset();
    file.MemoryEnd = 0;
    file.LoggedHours = 0;
    pending.clear();
    pendingTooLong = false;
    afterCr = false;
    writes.clear();
    lastSample = {};
    deviceKnown = false;
    startNow = true;
}

void DownloadFileReader::finish()
{
    writes.applyTo(file.Ports);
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
// The first CR or LF at or after a position that only moves forward. Each kind is searched
// with memchr and its place kept until the reading passes it, so a chunk is scanned once for each.
class LineEnds {
public:
    LineEnds(const char* data, qsizetype size) : end(data + size) {}
    const char* next(const char* from)
    {
        const char* cr = cached(0, '\r', from);
        const char* lf = cached(1, '\n', from);
        if (!cr || !lf)
            return cr ? cr : lf;
        return std::min(cr, lf);
    }

private:
    // found[k] is the first c at or after an earlier `from`, or nullptr when there is none.
    const char* cached(int k, char c, const char* from)
    {
        if (!searched[k] || (found[k] && found[k] < from)) {
            found[k] = static_cast<const char*>(std::memchr(from, c, size_t(end - from)));
            searched[k] = true;
        }
        return found[k];
    }
    const char* end;
    std::array<const char*, 2> found{};
    std::array<bool, 2> searched{};
};
}

bool DownloadFileReader::feed(const char* data, qsizetype size)
{
    qsizetype start = 0;
    if (afterCr && size > 0) {
        afterCr = false;
        if (data[0] == '\n')
            start = 1;
    }
    LineEnds ends(data, size);
    while (start < size) {
        const char* cr = ends.next(data + start);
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
    if (!f.split(line, size))
        return true;
    switch (f.count()) {
    case 213: perSampleLine(f); break;
    case 33: memoryImageLine(f); break;
    case 9: deviceLine(f); break;
    case 7: portLine(f); break;
    default: break;
    }
    return true;
}

bool DownloadFileReader::sameSampleFields(int p, const FieldList& fields, int g) const
{
    const SampleFields& last = lastSample[size_t(p)];
    return last.valid && fields.at(g) == last.sn && fields.at(g + 1) == last.name &&
           fields.at(g + 2) == last.volt && fields.at(g + 3) == last.pf;
}

void DownloadFileReader::keepSampleFields(int p, const FieldList& fields, int g)
{
    SampleFields& last = lastSample[size_t(p)];
    last.sn = fields.at(g).toByteArray();
    last.name = fields.at(g + 1).toByteArray();
    last.volt = fields.at(g + 2).toByteArray();
    last.pf = fields.at(g + 3).toByteArray();
    last.valid = true;
}

void DownloadFileReader::perSampleLine(const FieldList& fields)
{
    file.FileFormat = 1;
    if (!deviceKnown || fields.at(2) != lastDevice) {
        file.DeviceName = text(fields.at(2));
        lastDevice = fields.at(2).toByteArray();
        deviceKnown = true;
    }
    std::optional<std::optional<double>> time; // read once, when a port needs it
    for (int p = 1; p <= 30; ++p) {
        const int g = 7 * (p - 1) + 4;
        if (isZero(fields.at(g)))
            continue;
        if (!sameSampleFields(p, fields, g)) {
            if (const auto sn = wholeNumber(fields.at(g), locale))
                writes.setSN(p, *sn);
            writes.setName(p, text(fields.at(g + 1)));
            if (const auto volt = zeroPrefixedWhole(fields.at(g + 2), locale))
                writes.setVolt(p, *volt);
            writes.defaultVolt(p);
            if (const auto pf = zeroPrefixedSingle(fields.at(g + 3), locale))
                writes.setPF(p, *pf);
            writes.defaultPF(p);
            keepSampleFields(p, fields, g);
        }
        if (!time)
            time = DateTimeText::parse(fields.at(0), locale);
        // A sample without a readable time would stretch the time axis back to 1899.
        if (!*time)
            continue;
        Sample sample;
        sample.time = **time;
        sample.port = p;
        qint32 value = 0;
        if (fieldNumber(fields, g + 4, locale, value))
            sample.value = value;
        if (sample.time < file.StartDate) {
            file.StartDate = sample.time;
            startNow = false;
        }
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
    if (fields.at(0) != QByteArrayView("Device"))
        return;
    if (const auto serial = wholeNumber(fields.at(1), locale))
        file.LoggerSerial = *serial;
    if (const auto end = NumberText::toNumber(text(fields.at(5)), locale))
        file.MemoryEnd = *end;
    if (const auto hours = wholeNumber(fields.at(6), locale))
        file.LoggedHours = *hours & 2047;
    if (!leadingDigitsAboveZero(fields.at(8))) {
        file.StartDate = modified - file.LoggedHours / 24.0;
        startNow = false;
    } else if (const auto date = DateTimeText::parse(fields.at(8), locale)) {
        file.StartDate = *date;
        startNow = false;
    }
}

void DownloadFileReader::portLine(const FieldList& fields)
{
    if (!fields.at(0).startsWith(QByteArrayView("Port")))
        return;
    const auto n = wholeNumber(fields.at(0).sliced(4).first(std::min<qsizetype>(2, fields.at(0).size() - 4)), locale);
    if (!n || *n < 0 || *n > 30)
        return;
    const int p = *n;
    writes.setName(p, text(fields.at(1)));
    if (const auto sn = wholeNumber(fields.at(2), locale))
        writes.setSN(p, *sn);
    if (const auto volt = zeroPrefixedWhole(fields.at(3), locale))
        writes.setVolt(p, *volt);
    if (const auto pf = zeroPrefixedSingle(fields.at(4), locale))
        writes.setPF(p, *pf);
    writes.setInUse(p, 1);
    writes.defaultPF(p);
    // The next per-sample line of this port sets its fields again.
    lastSample[size_t(p)].valid = false;
}
