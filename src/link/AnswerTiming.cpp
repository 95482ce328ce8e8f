#include "AnswerTiming.h"

#include <algorithm>

double AnswerTiming::answerTime(double sinceFirst, double sinceLast, int sends) const
{
    if (sends <= 1 || recent.empty())
        return sinceFirst;
    return sinceLast <= 2 * slowest() ? sinceLast : sinceFirst;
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

double AnswerTiming::latest() const
{
    return recent.empty() ? 0.0 : recent.back();
}

std::optional<double> AnswerTiming::typical() const
{
    if (recent.empty())
        return std::nullopt;
    std::deque<double> sorted = recent;
    const auto middle = sorted.begin() + (sorted.size() - 1) / 2;
    std::nth_element(sorted.begin(), middle, sorted.end());
    return *middle;
}

double AnswerTiming::wait() const
{
    return std::clamp(2 * slowest(), kShortestWait, kLongestWait);
}
