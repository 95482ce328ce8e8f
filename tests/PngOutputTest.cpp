/*
 * Checks the PNG encoder by taking its output apart in two independent ways. chunks() walks the
 * file and verifies each checksum, and inflated() joins the image data and unpacks it with zlib;
 * apart from that, Qt's own PNG reader decodes the file and expectSamePixels() compares the result
 * with the input. The pictures come from variedPicture() and are encoded with a given number of
 * bands or with the encoder's own choice. However the rows are split, the unpacked bytes must be
 * the same.
 */
#include "cli/PngOutput.h"

#include <QImage>
#include <QtEndian>
#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <thread>
#include <zlib.h>

namespace {

// Stripes of flat colour (rows equal to the row above, as in the views' pictures) between
// rows of noise, so that a row filtered against the wrong row above decodes wrong.
QImage variedPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // The seed depends on the size alone, so a failing size fails again with the same pixels.
    std::mt19937 random(unsigned(width * 7919 + height));
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        // Rows go in threes: 0 to 2 are noise, 3 to 5 are striped, 6 to 8 are noise again.
        const bool flat = (y / 3) % 2 == 1;
        for (int x = 0; x < width; ++x)
            row[x] = flat ? qRgb(40 * (y % 7), 200, x % 256) : 0xff000000u | (random() & 0xffffffu);
    }
    // The two resolutions differ so that swapped axes would be noticed.
    image.setDotsPerMeterX(5906);
    image.setDotsPerMeterY(3150);
    return image;
}

struct Chunk {
    QByteArray type;
    QByteArray data;
};

// The chunks after the signature; fails the test on a bad signature, length or checksum.
std::vector<Chunk> chunks(const QByteArray& png)
{
    std::vector<Chunk> found;
    EXPECT_EQ(png.left(8), QByteArray("\x89PNG\r\n\x1a\n", 8));
    qsizetype at = 8;
    // A chunk takes 12 bytes besides its data: 4 each for length, type and checksum. An IEND
    // without data is therefore exactly 12 bytes long.
    while (at + 12 <= png.size()) {
        const auto length = qsizetype(qFromBigEndian<quint32>(png.constData() + at));
        // A length that runs past the end stops the walk before anything is read there; the check
        // after the loop then reports it, as `at` falls short of the size.
        if (at + 12 + length > png.size())
            break;
        // The checksum covers type and data but not the length field, so these two are cut out
        // together.
        const QByteArray typeAndData = png.mid(at + 4, 4 + length);
        const quint32 stored = qFromBigEndian<quint32>(png.constData() + at + 8 + length);
        EXPECT_EQ(stored, quint32(crc32(0, reinterpret_cast<const Bytef*>(typeAndData.constData()), uInt(typeAndData.size()))))
            << "checksum of chunk " << typeAndData.left(4).constData();
        found.push_back({typeAndData.left(4), typeAndData.mid(4)});
        at += 12 + length;
    }
    EXPECT_EQ(at, png.size()) << "bytes after the last whole chunk";
    return found;
}

// The image data inflated as one zlib stream: zlib checks the header and the Adler-32 of the
// whole. Empty unless the stream ends where the data ends, with the right checksum.
QByteArray inflated(const std::vector<Chunk>& found, qsizetype expectedSize)
{
    QByteArray stream;
    for (const Chunk& chunk : found)
        if (chunk.type == "IDAT")
            stream += chunk.data;
    // One byte more than expected makes a stream that is too long visible: one extra byte changes
    // the size, and more than that leaves inflate() unfinished, which gives an empty result.
    QByteArray out(expectedSize + 1, '\0');
    // Zeroed, because zlib reads the allocator fields in inflateInit() and takes null as its
    // default allocator.
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return {};
    z.next_in = reinterpret_cast<Bytef*>(stream.data());
    z.avail_in = uInt(stream.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int result = inflate(&z, Z_FINISH);
    // Input left over after the end of the stream counts as a failure too, such as a second stream
    // joined on instead of one continued.
    const bool whole = result == Z_STREAM_END && z.avail_in == 0;
    out.resize(qsizetype(z.total_out));
    inflateEnd(&z);
    return whole ? out : QByteArray();
}

// The assertions return from this helper only, so the calling test carries on after a failure.
void expectSamePixels(const QImage& decoded, const QImage& input)
{
    ASSERT_FALSE(decoded.isNull());
    ASSERT_EQ(decoded.size(), input.size());
    // Both sides go to one format, so that rows can be compared as QRgb whatever the input or the
    // reader uses.
    const QImage expected = input.convertToFormat(QImage::Format_RGB32);
    const QImage actual = decoded.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < expected.height(); ++y) {
        const auto* want = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
        const auto* got = reinterpret_cast<const QRgb*>(actual.constScanLine(y));
        const auto differs = std::mismatch(want, want + expected.width(), got);
        if (differs.first != want + expected.width()) {
            ADD_FAILURE() << "first differing pixel at " << differs.first - want << ", " << y;
            // Stops at the first difference; one wrong row can spoil all the rows below it and
            // would flood the output.
            return;
        }
    }
}

struct Size {
    const char* name;
    int width;
    int height;
    // 0 leaves the number of bands to the encoder.
    int bands;
};

TEST(PngOutput, DecodesToTheSamePixelsWithItsResolutionInEveryBandSplit)
{
    const Size sizes[] = {
        {"one pixel", 1, 1, 1},
        {"one pixel, more bands than rows", 1, 1, 8},
        {"odd width", 333, 7, 1},
        {"odd width in bands", 333, 7, 3},
        {"bands of one and two rows", 41, 9, 8},
        {"more bands than rows", 5, 3, 8},
        {"one row past an even split", 97, 17, 4},
        {"tall, many bands", 64, 3001, 8},
        {"taller than a screenful, bands as chosen for the machine", 1400, 2100, 0},
    };
    for (const Size& size : sizes) {
        SCOPED_TRACE(size.name);
        const QImage input = variedPicture(size.width, size.height);
        const QByteArray png = size.bands > 0 ? PngOutput::encode(input, size.bands) : PngOutput::encode(input);
        const std::vector<Chunk> found = chunks(png);
        ASSERT_GE(found.size(), 3u);
        EXPECT_EQ(found.front().type, "IHDR");
        EXPECT_EQ(found.back().type, "IEND");
        // Each row is one filter byte and three bytes per pixel: 333 x 7 gives 7 * 1000 = 7000
        // bytes.
        const QByteArray rows = inflated(found, qsizetype(size.height) * (1 + 3 * size.width));
        EXPECT_EQ(rows.size(), qsizetype(size.height) * (1 + 3 * size.width)) << "a stream cut short or a wrong checksum";

        QImage decoded;
        ASSERT_TRUE(decoded.loadFromData(png, "PNG"));
        expectSamePixels(decoded, input);
        EXPECT_EQ(decoded.dotsPerMeterX(), 5906);
        EXPECT_EQ(decoded.dotsPerMeterY(), 3150);
    }
}

TEST(PngOutput, BandsAreDeflatedApartYetJoinIntoOneStream)
{
    // Split or not, the same picture; the split one really is deflated in separate pieces.
    const QImage input = variedPicture(120, 400);
    const QByteArray whole = PngOutput::encode(input, 1);
    const QByteArray split = PngOutput::encode(input, 8);
    // Differing files show that the band count really had an effect; otherwise the equal rows
    // below would prove nothing.
    EXPECT_NE(whole, split);
    const qsizetype size = qsizetype(400) * (1 + 3 * 120);
    const QByteArray wholeRows = inflated(chunks(whole), size);
    EXPECT_EQ(wholeRows.size(), size);
    EXPECT_EQ(inflated(chunks(split), size), wholeRows);
}

// A picture of a view's default size (1400 x 900) is deflated on several threads where the
// machine has them, and decodes to the same rows as one deflated whole.
TEST(PngOutput, AViewSizedPictureIsDeflatedInBands)
{
    // hardware_concurrency() may also return 0 when the number is unknown, and the test is skipped
    // then as well.
    if (std::thread::hardware_concurrency() < 2)
        GTEST_SKIP() << "one core: one band";
    const QImage input = variedPicture(1400, 900);
    const std::vector<Chunk> parts = chunks(PngOutput::encode(input));
    // More than one IDAT chunk is the visible sign of several bands.
    const auto idat = std::count_if(parts.begin(), parts.end(), [](const Chunk& c) { return c.type == "IDAT"; });
    EXPECT_GT(idat, 1);
    const qsizetype size = qsizetype(900) * (1 + 3 * 1400);
    EXPECT_EQ(inflated(parts, size), inflated(chunks(PngOutput::encode(input, 1)), size));
}

TEST(PngOutput, OtherFormatsAreWrittenAsTheirRgbPixels)
{
    const QImage varied = variedPicture(37, 23);
    const QImage::Format formats[] = {QImage::Format_ARGB32, QImage::Format_RGB888, QImage::Format_Grayscale8,
                                      QImage::Format_Indexed8, QImage::Format_RGB16};
    for (const QImage::Format format : formats) {
        SCOPED_TRACE(int(format));
        // The converted picture is the reference, not `varied`: Grayscale8 or RGB16 lose colour in
        // this step, and that loss is not the encoder's.
        const QImage input = varied.convertToFormat(format);
        QImage decoded;
        ASSERT_TRUE(decoded.loadFromData(PngOutput::encode(input, 2), "PNG"));
        expectSamePixels(decoded, input);
    }
}

TEST(PngOutput, NoPictureGivesNoBytes)
{
    EXPECT_TRUE(PngOutput::encode(QImage()).isEmpty());
}

}
