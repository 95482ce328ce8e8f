#include "link/AnswerTiming.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

TEST(AnswerTiming, WaitFollowsTheSlowestRecentAnswer)
{
    struct Case {
        const char* name;
        std::vector<double> answers;
        double wait;
    };
    const std::vector<Case> cases = {
        {"nothing measured yet", {}, 1.0},
        {"quick answers", {0.01, 0.08, 0.09}, 1.0},
        {"half a second", {0.5}, 1.0},
        {"one late answer", {0.01, 1.5, 0.01}, 3.0},
        {"3 s answers", {3.0, 3.0}, 6.0},
        {"never more than 10 s", {7.0}, 10.0},
        {"quick answers bring it back", {1.5, 0.01, 0.01, 0.01, 0.01, 0.01, 0.01, 0.01, 0.01}, 1.0},
        {"still late within the recent answers", {1.5, 0.01, 0.01, 0.01, 0.01, 0.01, 0.01, 0.01}, 3.0},
    };
    for (const Case& c : cases) {
        AnswerTiming timing;
        for (double a : c.answers)
            timing.record(a);
        EXPECT_DOUBLE_EQ(timing.wait(), c.wait) << c.name;
    }
}

TEST(AnswerTiming, TypicalIsTheMiddleOfTheRecentAnswers)
{
    struct Case {
        const char* name;
        std::vector<double> answers;
        std::optional<double> typical;
        double latest;
    };
    const std::vector<Case> cases = {
        {"nothing measured yet", {}, std::nullopt, 0.0},
        {"one answer", {0.004}, 0.004, 0.004},
        {"one late answer aside", {0.001, 1.5, 0.002}, 0.002, 0.002},
        {"the lower of the two middle ones", {0.003, 0.001, 1.5, 0.002}, 0.002, 0.002},
        {"only the recent answers", {2, 2, 2, 2, 0.001, 0.001, 0.001, 0.001, 0.001}, 0.001, 0.001},
        {"a late answer last", {0.001, 0.001, 1.5}, 0.001, 1.5},
    };
    for (const Case& c : cases) {
        AnswerTiming timing;
        for (double a : c.answers)
            timing.record(a);
        EXPECT_EQ(timing.typical(), c.typical) << c.name;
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
    };
    for (const Case& c : cases) {
        AnswerTiming timing;
        for (double a : c.before)
            timing.record(a);
        EXPECT_DOUBLE_EQ(timing.answerTime(c.sinceFirst, c.sinceLast, c.sends), c.taken) << c.name;
    }
}

}
