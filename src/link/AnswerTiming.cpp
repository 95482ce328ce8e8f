/*
 * Keeps a bounded window of recent answer times and derives from it how long to wait for an answer
 * and which send an answer is timed from.
 */
#include "AnswerTiming.h"

#include <algorithm>
#include <cmath>
#include <vector>

double AnswerTiming::answerTime(double sinceFirst, double sinceLast, int sends) const
{
    if (sends <= 1 || recent.empty())
        return sinceFirst;
    // With a typical time of 0.2, an answer 0.3 after the last send is timed from that send, but
    // one 0.5 after it from the first.
    return sinceLast <= 2 * typical() ? sinceLast : sinceFirst;
}

void AnswerTiming::record(double seconds)
{
    recent.push_back(std::max(seconds, 0.0));
    while (int(recent.size()) > kRecentAnswers)
        recent.pop_front();
}

double AnswerTiming::slowest() const
{
    return recent.empty() ? 0.0 : *std::max_element(recent.begin(), recent.end());
}

double AnswerTiming::ranked(size_t rank) const
{
    std::vector<double> sorted(recent.begin(), recent.end());
    std::nth_element(sorted.begin(), sorted.begin() + long(rank), sorted.end());
    return sorted[rank];
}

double AnswerTiming::typical() const
{
    if (recent.empty())
        return 0.0;
    return ranked(size_t(std::ceil(kTypicalShare * double(recent.size()))) - 1);
}

std::optional<double> AnswerTiming::median() const
{
    if (recent.empty())
        return std::nullopt;
    // An even count takes the lower middle: of four, rank 1.
    return ranked((recent.size() - 1) / 2);
}

double AnswerTiming::latest() const
{
    return recent.empty() ? 0.0 : recent.back();
}

double AnswerTiming::wait() const
{
    // Without any answers typical() is 0, which gives the shortest wait.
    return std::clamp(2 * typical(), kShortestWait, kLongestWait);
}
