#pragma once
#include <cstddef>
#include <deque>
#include <optional>

// How long the logger takes to answer, and from that how long the link waits for an answer
// before it asks again: twice the typical recent answer time, from 1 s to 10 s. The typical
// time is the one that three in four of the recent answers kept to, so that one late answer
// among quick ones does not make every lost answer after it wait seconds; a logger whose
// answers are mostly late makes the wait grow, and while few answers are known the slowest
// of them counts.
class AnswerTiming {
public:
    static constexpr double kShortestWait = 1.0;
    static constexpr double kLongestWait = 10.0;
    static constexpr int kRecentAnswers = 8;
    // The share of the recent answers that came within the typical time.
    static constexpr double kTypicalShare = 0.75;

    // Seconds from a sending to its answer. sinceFirst and sinceLast are measured from the
    // first and the last sending of the answered question. A question sent more than once
    // may have been answered for either sending: an answer that follows the last sending as
    // quickly as answers typically come belongs to it (an earlier answer was lost);
    // otherwise it is the late answer to the first sending.
    double answerTime(double sinceFirst, double sinceLast, int sends) const;
    void record(double seconds);
    double slowest() const;
    double typical() const; // 0 before the first answer
    // The middle of the recent answer times (the lower of the two middle ones): how long an
    // answer takes, one slow or quick answer aside. Nothing before the first answer.
    std::optional<double> median() const;
    double latest() const; // the last answer time recorded; 0 before the first
    // The wait before asking the head again, seconds.
    double wait() const;

private:
    // The recent answer time of that rank, 0 the quickest (recent must not be empty).
    double ranked(size_t rank) const;

    std::deque<double> recent;
};
