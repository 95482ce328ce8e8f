/*
 * Checks how a byte stream, cut into chunks at arbitrary places, is turned back into whole frames.
 * Each test builds good frames with answerFrame, then cuts, damages or surrounds them with junk
 * and hands them to a framer through receive(). Unfinished bytes stay in the framer between calls,
 * so chunk order matters and each table row starts with a new framer. Besides the accepted frames,
 * the result's corrupted and frameStart flags are checked.
 */
#include "link/SerialFramer.h"
#include "support/LinkFakes.h"

#include <gtest/gtest.h>

namespace {

// Feeds the chunks in order and collects the accepted frames.
std::vector<QByteArray> feed(SerialFramer& framer, const std::vector<QByteArray>& chunks)
{
    std::vector<QByteArray> frames;
    for (const QByteArray& chunk : chunks) {
        const SerialFramer::Result r = framer.receive(chunk);
        // One call can complete several frames: the block sent twice in one chunk gives two
        // entries here.
        frames.insert(frames.end(), r.frames.begin(), r.frames.end());
    }
    return frames;
}

TEST(SerialFramer, Cases)
{
    const QByteArray block = answerFrame(0, 9, blockData(0x11));
    const QByteArray command = answerFrame(253, 1, QByteArray::fromHex("0E1000000000"));
    const QByteArray junk = QByteArray::fromHex("55AA");
    QByteArray damaged = block;
    // Flips a single bit past the header, so the start and length still look right and only the
    // CRC can reject the frame.
    damaged[30] = char(damaged[30] ^ 0x10);
    struct Case {
        const char* name;
        std::vector<QByteArray> chunks;
        std::vector<QByteArray> frames;
        QByteArray left; // what stays in the buffer
    };
    // The row with 0103420000 before the block is the subtle one: those five bytes pass for a
    // start, so the candidate frame runs on into the block. Dropping the whole candidate when its
    // CRC fails would lose the block's head, so the search has to resume inside it.
    const std::vector<Case> cases = {
        {"whole long frame", {block}, {block}, {}},
        {"header then the rest", {block.left(3), block.mid(3)}, {block}, {}},
        {"byte by byte", [&] {
             std::vector<QByteArray> bytes;
             for (char c : block)
                 bytes.push_back(QByteArray(1, c));
             return bytes;
         }(), {block}, {}},
        {"garbage before a frame", {junk + block.left(10), block.mid(10)}, {block}, {}},
        {"garbage in its own chunk", {junk, block}, {block}, {}},
        {"short frame and trailing bytes dropped", {command + QByteArray(7, 'x')}, {command}, {}},
        {"other length is no frame", {QByteArray::fromHex("010310") + QByteArray(30, 'z')}, {}, {}},
        {"false start before a frame", {QByteArray::fromHex("010310") + block}, {block}, {}},
        {"false start in its own chunk", {QByteArray::fromHex("010310"), block}, {block}, {}},
        {"bad CRC, then the next frame", {damaged, block}, {block}, {}},
        {"bad CRC and a frame in one chunk", {damaged + command}, {command}, {}},
        {"valid length start inside garbage", {QByteArray::fromHex("0103420000") + block}, {block}, {}},
        {"duplicated frame back to back", {block + block}, {block, block}, {}},
        {"frame then the start of the next", {command + block.left(20)}, {command}, block.left(20)},
        {"only garbage", {QByteArray("abcdef")}, {}, {}},
        {"start split after the 1", {QByteArray("zz") + block.left(1), block.mid(1)}, {block}, {}},
        {"two frames in turn", {command, block}, {command, block}, {}},
        {"cut frame waits", {block.left(40)}, {}, block.left(40)},
    };
    for (const Case& c : cases) {
        SerialFramer framer;
        EXPECT_EQ(feed(framer, c.chunks), c.frames) << c.name;
        // Checked after the last chunk: a cut frame must still be held (40 of 40 bytes), while
        // junk and rejected bytes must be gone.
        EXPECT_EQ(framer.buffer(), c.left) << c.name;
    }
}

// A whole frame whose CRC fails is told, so that the question can be asked again at once;
// bytes that only look like a frame start with a length no answer has are not.
TEST(SerialFramer, TellsOfAWholeFrameWithABadCrc)
{
    const QByteArray block = answerFrame(0, 9, blockData(0x11));
    QByteArray damaged = block;
    damaged[30] = char(damaged[30] ^ 0x10);
    struct Case {
        const char* name;
        QByteArray bytes;
        bool corrupted;
    };
    // The cut row already contains the flipped byte 30 but must not be reported, as the CRC can
    // only be judged once the frame is complete. In the last row a good frame following in the
    // same chunk must not clear the flag.
    const Case cases[] = {
        {"a good frame", block, false},
        {"a damaged frame", damaged, true},
        {"a damaged frame, not yet whole", damaged.left(70), false},
        {"a false start", QByteArray::fromHex("010310") + block, false},
        {"a damaged frame and a good one", damaged + block, true},
    };
    for (const Case& c : cases) {
        SerialFramer framer;
        EXPECT_EQ(framer.receive(c.bytes).corrupted, c.corrupted) << c.name;
    }
}

TEST(SerialFramer, ReportsAFrameStart)
{
    SerialFramer framer;
    EXPECT_FALSE(framer.receive("\x55").frameStart);
    // Three bytes are enough to report a start, long before a frame is whole, and the stray byte
    // from the call before must not hide it.
    EXPECT_TRUE(framer.receive(QByteArray::fromHex("010342")).frameStart);
}

}
