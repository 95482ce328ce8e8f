#include "PngOutput.h"

#include <QtEndian>
#include <algorithm>
#include <initializer_list>
#include <system_error>
#include <thread>
#include <libdeflate.h>
#include <vector>
#include <zlib.h>

namespace {

// Filter Up and the fastest deflate level: the picture is flat colour on white, so a row
// mostly repeats the one above. Measured on the views' pictures, the ordinary strategy at
// this level is as fast as run-length only and packs the graphs' rows much smaller.
constexpr uchar kFilterUp = 2;
constexpr int kLevel = 1;
constexpr int kStrategy = Z_DEFAULT_STRATEGY;
constexpr int kMaxBands = 8;
// A picture of a megabyte or more gets a thread for each band of at least this many
// filtered bytes: a 1400 x 900 view took 5 ms to deflate on one thread, most of what
// orva render spends after drawing. Smaller ones are encoded on this thread.
constexpr qsizetype kThreadsFromBytes = 1 << 20;
constexpr qsizetype kBandBytes = 256 << 10;
// Rows are filtered into a buffer of about this size, then deflated, to stay in the cache.
constexpr qsizetype kChunkBytes = 64 << 10;
// The checksums are libdeflate's, several times faster than zlib's over the filtered rows;
// zlib still deflates (its fastest level packs these pictures faster) and joins the bands'
// Adler-32s.
constexpr uLong kAdlerStart = 1;

// One band of rows, deflated as a raw stream that ends on a byte boundary (or, for the last
// band, with the final block), so the bands joined make one deflate stream.
struct Band {
    int firstRow = 0;
    int endRow = 0;
    QByteArray deflated;
    uLong adler = 0;
    qsizetype filteredBytes = 0;
    bool ok = false;
};

qsizetype filteredRowBytes(int width) { return 1 + 3 * qsizetype(width); }

// A row of 0xffRRGGBB words as R, G, B bytes after its filter byte, each less the byte
// above (`above` null on the first row: the row above counts as zeros).
void filterRow(const QRgb* row, const QRgb* above, int width, uchar* out)
{
    *out++ = kFilterUp;
    if (!above) {
        for (int x = 0; x < width; ++x, out += 3) {
            const QRgb c = row[x];
            out[0] = uchar(c >> 16);
            out[1] = uchar(c >> 8);
            out[2] = uchar(c);
        }
        return;
    }
    for (int x = 0; x < width; ++x, out += 3) {
        const QRgb c = row[x];
        const QRgb p = above[x];
        out[0] = uchar((c >> 16) - (p >> 16));
        out[1] = uchar((c >> 8) - (p >> 8));
        out[2] = uchar(c - p);
    }
}

// Runs deflate over the input until it is consumed (and, with a flush, until the flush is
// done), growing the output as needed.
bool deflateInto(z_stream& stream, QByteArray& out, qsizetype& used, int flush)
{
    for (;;) {
        if (out.size() - used < 64)
            out.resize(out.size() * 2 + 64);
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + used);
        stream.avail_out = uInt(std::min<qsizetype>(out.size() - used, 1 << 30));
        const uInt before = stream.avail_out;
        const int result = deflate(&stream, flush);
        used += qsizetype(before - stream.avail_out);
        if (result == Z_STREAM_ERROR)
            return false;
        if (flush == Z_FINISH ? result == Z_STREAM_END : stream.avail_out != 0 && stream.avail_in == 0)
            return true;
    }
}

// Rows [first, first + count) filtered one after the other into out. The first row's filter
// takes the row above it even when that row is another band's: the joined stream decodes
// to the picture as one.
void filterRows(const QImage& image, int first, int count, uchar* out)
{
    const qsizetype rowBytes = filteredRowBytes(image.width());
    for (int row = first; row < first + count; ++row, out += rowBytes) {
        const auto* above = row > 0 ? reinterpret_cast<const QRgb*>(image.constScanLine(row - 1)) : nullptr;
        filterRow(reinterpret_cast<const QRgb*>(image.constScanLine(row)), above, image.width(), out);
    }
}

void encodeBand(const QImage& image, Band& band, bool last)
{
    z_stream stream{};
    if (deflateInit2(&stream, kLevel, Z_DEFLATED, -15, 8, kStrategy) != Z_OK)
        return;
    const qsizetype rowBytes = filteredRowBytes(image.width());
    const int rowsPerChunk = int(std::max<qsizetype>(1, kChunkBytes / rowBytes));
    std::vector<uchar> chunk(size_t(rowBytes * rowsPerChunk));
    band.filteredBytes = rowBytes * (band.endRow - band.firstRow);
    band.deflated.resize(qsizetype(deflateBound(&stream, uLong(band.filteredBytes))) + 16);
    band.adler = kAdlerStart;
    qsizetype used = 0;
    bool ok = true;
    for (int y = band.firstRow; ok && y < band.endRow; y += rowsPerChunk) {
        const int rows = std::min(rowsPerChunk, band.endRow - y);
        filterRows(image, y, rows, chunk.data());
        stream.next_in = chunk.data();
        stream.avail_in = uInt(rows * rowBytes);
        band.adler = libdeflate_adler32(quint32(band.adler), chunk.data(), stream.avail_in);
        const int flush = y + rows < band.endRow ? Z_NO_FLUSH : last ? Z_FINISH : Z_SYNC_FLUSH;
        ok = deflateInto(stream, band.deflated, used, flush);
    }
    deflateEnd(&stream);
    band.deflated.resize(used);
    band.ok = ok;
}

int bandCount(const QImage& image)
{
    const qsizetype bytes = filteredRowBytes(image.width()) * image.height();
    if (bytes <= kThreadsFromBytes)
        return 1;
    const int machine = int(std::clamp(std::thread::hardware_concurrency(), 1u, unsigned(kMaxBands)));
    return int(std::clamp<qsizetype>(bytes / kBandBytes, 1, machine));
}

// The bands deflated at once, the first on this thread (and any band whose thread the
// system refuses).
std::vector<Band> encodeBands(const QImage& image, int count)
{
    count = std::clamp(count, 1, std::max(1, image.height()));
    std::vector<Band> bands(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        bands[size_t(i)].firstRow = int(qint64(image.height()) * i / count);
        bands[size_t(i)].endRow = int(qint64(image.height()) * (i + 1) / count);
    }
    {
        std::vector<std::jthread> threads;
        for (int i = 1; i < count; ++i) {
            Band& band = bands[size_t(i)];
            try {
                threads.emplace_back(encodeBand, std::cref(image), std::ref(band), i == count - 1);
            } catch (const std::system_error&) {
                encodeBand(image, band, i == count - 1);
            }
        }
        encodeBand(image, bands[0], count == 1);
    }
    return bands;
}

QByteArray bigEndian(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

// A chunk of the given type whose data is the pieces one after the other.
void appendChunk(QByteArray& out, const char* type, std::initializer_list<QByteArrayView> pieces)
{
    qsizetype length = 0;
    for (const QByteArrayView piece : pieces)
        length += piece.size();
    out.append(bigEndian(quint32(length)));
    out.append(type, 4);
    quint32 crc = libdeflate_crc32(0, type, 4);
    for (const QByteArrayView piece : pieces) {
        // A checksum of no buffer is the starting value, not the running one.
        if (piece.isEmpty())
            continue;
        out.append(piece);
        crc = libdeflate_crc32(crc, piece.data(), size_t(piece.size()));
    }
    out.append(bigEndian(quint32(crc)));
}

QByteArray header(const QImage& image)
{
    QByteArray data = bigEndian(quint32(image.width())) + bigEndian(quint32(image.height()));
    // 8 bits per sample, RGB, deflate, the five adaptive filters, not interlaced.
    data.append("\x08\x02\x00\x00\x00", 5);
    return data;
}

QByteArray resolution(const QImage& image)
{
    // In dots per metre (unit byte 1).
    return bigEndian(quint32(image.dotsPerMeterX())) + bigEndian(quint32(image.dotsPerMeterY())) + QByteArray(1, '\1');
}

QByteArray assemble(const QImage& image, const std::vector<Band>& bands)
{
    qsizetype size = 128;
    for (const Band& band : bands)
        size += band.deflated.size() + 12;
    QByteArray out;
    out.reserve(size);
    out.append("\x89PNG\r\n\x1a\n", 8);
    appendChunk(out, "IHDR", {header(image)});
    appendChunk(out, "pHYs", {resolution(image)});
    // The zlib header for a window of 32 KiB at the fastest level, then the bands' data,
    // then the Adler-32 of all the filtered rows.
    static constexpr char zlibHeader[] = {'\x78', '\x01'};
    uLong adler = kAdlerStart;
    for (size_t i = 0; i < bands.size(); ++i) {
        const Band& band = bands[i];
        adler = adler32_combine(adler, band.adler, z_off_t(band.filteredBytes));
        const QByteArrayView before = i == 0 ? QByteArrayView(zlibHeader, 2) : QByteArrayView();
        const QByteArray after = i + 1 == bands.size() ? bigEndian(quint32(adler)) : QByteArray();
        appendChunk(out, "IDAT", {before, band.deflated, after});
    }
    appendChunk(out, "IEND", {});
    return out;
}

}

namespace PngOutput {

QByteArray encode(const QImage& picture, int bands)
{
    const QImage image = picture.format() == QImage::Format_RGB32 ? picture : picture.convertToFormat(QImage::Format_RGB32);
    if (image.isNull())
        return {};
    const std::vector<Band> deflated = encodeBands(image, bands);
    for (const Band& band : deflated)
        if (!band.ok)
            return {};
    return assemble(image, deflated);
}

QByteArray encode(const QImage& picture)
{
    return encode(picture, bandCount(picture));
}

}
