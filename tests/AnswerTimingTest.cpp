#include "link/AnswerTiming.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

// The wait is twice the time three in four recent answers kept to: a late answer among quick
// ones leaves it short, so that a lost answer after it is asked again within a second or so.
TEST(AnswerTiming, WaitFollowsTheTypicalRecentAnswer)
{
    const double q = 0.01; // a quick answer
    struct Case {
        const char* name;
        std::vector<double> answers;
        double wait;
    };
    const std::vector<Case> cases = {
        {"nothing measured yet", {}, 1.0},
        {"quick answers", {q, 0.08, 0.09}, 1.0},
        {"half a second", {0.5}, 1.0},
        {"3 s answers", {3.0, 3.0}, 6.0},
        {"never more than 10 s", {7.0}, 10.0},
        {"few answers: the slowest counts", {q, 1.5, q}, 3.0},
        {"one late answer among quick ones", {q, q, q, q, q, 1.5, q, q}, 1.0},
        {"one late answer after a few quick ones", {q, q, q, 1.7}, 1.0},
        {"two late in eight", {1.5, q, q, q, 1.6, q, q, q}, 1.0},
        {"three late in eight: the wait follows them", {1.5, q, q, 1.5, q, q, 1.5, q}, 3.0},
        {"a logger that turned slow", {q, q, q, q, q, 2.0, 2.0, 2.0}, 4.0},
        {"quick answers bring it back", {1.5, 1.5, 1.5, q, q, q, q, q, q}, 1.0},
    };
    for (const Case& c : cases) {
        AnswerTiming timing;
        for (double a : c.answers)
            timing.record(a);
        EXPECT_DOUBLE_EQ(timing.wait(), c.wait) << c.name;
    }
}

// The typical time is what three in four recent answers kept to (the slowest while few are
// known); the median is the middle one (the lower of two); the latest is the last recorded.
TEST(AnswerTiming, TypicalMedianAndLatestAnswerTimes)
{
    const double q = 0.001;
    struct Case {
        const char* name;
        std::vector<double> answers;
        double typical;
        std::optional<double> median;
        double latest;
    };
    const std::vector<Case> cases = {
        {"nothing measured yet", {}, 0.0, std::nullopt, 0.0},
        {"one answer", {0.004}, 0.004, 0.004, 0.004},
        {"few answers: the slowest is typical", {q, 1.5, 0.002}, 1.5, 0.002, 0.002},
        {"the lower of the two middle ones", {0.003, q, 1.5, 0.002}, 0.003, 0.002, 0.002},
        {"one late answer in eight aside", {q, q, 1.5, q, q, q, 0.002, q}, q, q, q},
        {"only the recent answers", {2, 2, 2, 2, q, q, q, q, q, q, q, q}, q, q, q},
        {"a late answer last", {q, q, q, q, q, q, q, 1.5}, q, q, 1.5},
    };
    for (const Case& c : cases) {
        AnswerTiming timing;
        for (double a : c.answers)
            timing.record(a);
        EXPECT_DOUBLE_EQ(timing.typical(), c.typical) << c.name;
        EXPECT_EQ(timing.median(), c.median) << c.name;
        EXPECT_DOUBLE_EQ(timing.latest(), c.latest) << c.name;
    }
}

TEST(AnswerTiming, AnswerToAQuestionSentTwice)
{
    struct Case {
        const char* name;
        std::vector<double> before;
        double sinceFirst, sinceLast;
        int sends;
        double taken;
    };
    const std::vector<Case> cases = {
        {"sent once", {0.05}, 0.3, 0.3, 1, 0.3},
        {"late from the start: the first sending's", {}, 1.5, 0.3, 2, 1.5},
        {"quick logger, first answer lost: the last sending's", {0.05, 0.08}, 1.25, 0.05, 2, 0.05},
        {"later than quick answers come: the first sending's", {0.05, 0.08}, 1.5, 0.3, 2, 1.5},
        {"one late answer before does not make a late one quick", {0.05, 0.05, 0.05, 0.05, 1.6}, 1.5, 0.3, 2, 1.5},
    };
    for (const Case& c : cases) {
        AnswerTiming timing;
        for (double a : c.before)
            timing.record(a);
        EXPECT_DOUBLE_EQ(timing.answerTime(c.sinceFirst, c.sinceLast, c.sends), c.taken) << c.name;
    }
}

// After answers of 50 and 80 ms the typical time is 80 ms (the slowest of so few), the median
// 50 ms: an answer within twice the typical time of the last sending, 160 ms, belongs to it,
// however often the question went out; a later one is the first sending's. Each answer taken
// then sets the wait: twice the typical time, at least 1 s.
TEST(AnswerTiming, AfterAnswersOf50And80msEachAnswerAndWaitFollowTheRule)
{
    const double sinceFirst = 1.25;
    struct Case {
        double sinceLast;
        int sends;
        double taken;
        double waitAfter;
    };
    const Case cases[] = {
        {0.05, 2, 0.05, 1.0},
        {0.12, 2, 0.12, 1.0},  // beyond twice the median
        {0.16, 2, 0.16, 1.0},  // twice the typical time: still the last sending's
        {0.17, 2, 1.25, 2.5},  // later: the first sending's, and the slowest of three now
        {0.24, 2, 1.25, 2.5},  // within three times the typical time, still too late
        {0.12, 3, 0.12, 1.0},  // a question sent three times
        {0.05, 1, 1.25, 2.5},  // sent once: from that sending
    };
    for (const Case& c : cases) {
        AnswerTiming timing;
        timing.record(0.05);
        timing.record(0.08);
        ASSERT_DOUBLE_EQ(timing.typical(), 0.08);
        ASSERT_EQ(timing.median(), 0.05);
        EXPECT_DOUBLE_EQ(timing.wait(), 1.0);
        const double taken = timing.answerTime(sinceFirst, c.sinceLast, c.sends);
        EXPECT_DOUBLE_EQ(taken, c.taken) << c.sinceLast << " s after the last of " << c.sends << " sendings";
        timing.record(taken);
        EXPECT_DOUBLE_EQ(timing.wait(), c.waitAfter) << c.sinceLast << " s after the last of " << c.sends;
    }
}

}
