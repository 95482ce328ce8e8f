/*
 * Checks the queue of questions and the six-digit text that stands for an address, written as high
 * byte and low byte in three decimal digits each. textFor() and parseText() are tested as inverses
 * over the whole 16-bit range, then the queue for its order.
 */
#include "link/QuestionQueue.h"

#include <gtest/gtest.h>

namespace {

TEST(QuestionQueue, TextOfAnAddress)
{
    // 300 is 1 * 256 + 44, hence "001044". Values outside 16 bits still give text, but not one
    // that parses: 70000 becomes 273 and 112, and 273 is no byte.
    const std::pair<int, const char*> cases[] = {
        {8, "000008"},      {300, "001044"},    {64000, "250000"}, {64771, "253003"}, {0, "000000"},
        {255, "000255"},    {256, "001000"},    {65535, "255255"}, {25855, "100255"}, {2570, "010010"},
        {-1, "000-01"},     {70000, "273112"},
    };
    for (const auto& [address, text] : cases)
        EXPECT_EQ(QuestionQueue::textFor(address), text) << address;
    // Every address reads back from its text.
    for (int address = 0; address <= 0xFFFF; ++address) {
        // Starting at -1 makes a result that was not written fail the comparison.
        int high = -1, low = -1;
        ASSERT_TRUE(QuestionQueue::parseText(QuestionQueue::textFor(address), high, low)) << address;
        ASSERT_EQ(high * 256 + low, address);
    }
}

// Only six digits, three for each byte, make a question text: no sign, blank or byte above 255.
TEST(QuestionQueue, ParseText)
{
    int high = -1, low = -1;
    EXPECT_TRUE(QuestionQueue::parseText("253001", high, low));
    EXPECT_EQ(high, 253);
    EXPECT_EQ(low, 1);
    EXPECT_TRUE(QuestionQueue::parseText("255255", high, low));
    EXPECT_EQ(high, 255);
    EXPECT_EQ(low, 255);
    // The last entry is six characters long but begins with a non-ASCII digit. Its literal is
    // split because a hex escape would otherwise swallow the digits after it.
    for (const char* refused : {"25300", "2530011", "", "25a001", "-01002", "001-02", "+01002", " 01002", "01002 ",
                                "256000", "000256", "\xD9\xA1" "00002"})
        EXPECT_FALSE(QuestionQueue::parseText(QString::fromUtf8(refused), high, low)) << refused;
}

TEST(QuestionQueue, FirstInFirstOut)
{
    QuestionQueue q;
    EXPECT_TRUE(q.isEmpty());
    q.appendAddress(300);
    q.append("253003", 64771);
    ASSERT_EQ(q.size(), 2);
    EXPECT_EQ(q.head().text, "001044");
    EXPECT_EQ(q.head().address, 300);
    q.removeHead();
    EXPECT_EQ(q.head().address, 64771);
    q.removeHead();
    q.removeHead(); // removing from an empty queue is harmless
    EXPECT_TRUE(q.isEmpty());
}

}
