#include "AnswerTiming.h"

#include <algorithm>
#include <cmath>
#include <vector>

double AnswerTiming::answerTime(double sinceFirst, double sinceLast, int sends) const
{
    if (sends <= 1 || recent.empty())
        return sinceFirst;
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

double AnswerTiming::typical() const
{
    if (recent.empty())
        return 0.0;
    std::vector<double> sorted(recent.begin(), recent.end());
    const auto rank = size_t(std::ceil(kTypicalShare * double(sorted.size()))) - 1;
    std::nth_element(sorted.begin(), sorted.begin() + long(rank), sorted.end());
    return sorted[rank];
}

std::optional<double> AnswerTiming::median() const
{
    if (recent.empty())
        return std::nullopt;
    std::vector<double> sorted(recent.begin(), recent.end());
    const auto middle = sorted.begin() + long(sorted.size() - 1) / 2;
    std::nth_element(sorted.begin(), middle, sorted.end());
    return *middle;
}

double AnswerTiming::latest() const
{
    return recent.empty() ? 0.0 : recent.back();
}

double AnswerTiming::wait() const
{
    return std::clamp(2 * typical(), kShortestWait, kLongestWait);
}
