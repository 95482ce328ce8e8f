#pragma once
#include <deque>
#include <optional>

// How long the logger takes to answer, and from that how long the link waits for an answer
// before it asks again: twice the slowest of the recent answer times, from 1 s to 10 s. A
// logger that answers late makes the wait grow at once; quick answers bring it back to 1 s.
class AnswerTiming {
public:
    static constexpr double kShortestWait = 1.0;
    static constexpr double kLongestWait = 10.0;
    static constexpr int kRecentAnswers = 8;

    // Seconds from a sending to its answer. sinceFirst and sinceLast are measured from the
    // first and the last sending of the answered question. A question sent more than once
    // may have been answered for either sending: an answer that follows the last sending as
    // quickly as answers have been coming belongs to it (an earlier answer was lost);
    // otherwise it is the late answer to the first sending.
    double answerTime(double sinceFirst, double sinceLast, int sends) const;
    void record(double seconds);
    double slowest() const;
    // The middle of the recent answer times (the lower of the two middle ones): how long an
    // answer takes, one slow or quick answer aside. Nothing before the first answer.
    std::optional<double> typical() const;
    double latest() const; // the last answer time recorded; 0 before the first
    // The wait before asking the head again, seconds.
    double wait() const;

private:
    std::deque<double> recent;
};
