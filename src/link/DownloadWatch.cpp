/*
 * Counts answered queue heads to snapshot the logger's counters at a download's opening and
 * closing answers.
 */
#include "DownloadWatch.h"

#include <algorithm>

void DownloadWatch::begin(int questionsAhead, int blocks)
{
    *this = DownloadWatch();
    begun = true;
    ahead = questionsAhead;
    blockCount = std::max(blocks, 0);
}

bool DownloadWatch::headAnswered(const LoggerState& state)
{
    if (!active())
        return false;
    if (ahead > 0) {
        --ahead;
        return false;
    }
    const int index = answered++;
    if (index == 0)
        opening = LoggerCounters::of(state);
    // With 3 blocks, index 0 is the opening, 1 to 3 the blocks, 4 the closing.
    if (index <= blockCount)
        return false;
    closing = LoggerCounters::of(state);
    return true;
}

int DownloadWatch::blocksAnswered() const
{
    // The clamp keeps the opening and closing answers out of the count.
    return std::clamp(answered - 1, 0, blockCount);
}
