#pragma once
#include "LoggerCounters.h"

struct LoggerState;

// One download on its way through the question queue: the questions queued ahead of it, the
// information question that opens it, its memory blocks, and the information question that
// closes it. The opening and the closing answer tell whether the blocks in between all come
// from one recording of the logger's memory.
class DownloadWatch {
public:
    // The download's questions (opening, `blocks` memory blocks, closing) were queued behind
    // `ahead` others.
    void begin(int ahead, int blocks);
    void clear() { *this = DownloadWatch(); }
    // Its questions are still queued.
    bool active() const { return begun && answered < blockCount + 2; }
    // The head of the queue is the download's opening question.
    bool openingIsHead() const { return begun && ahead == 0 && answered == 0; }
    // The head of the queue was answered and removed, its data stored in `state`. True when
    // it was the download's closing question.
    bool headAnswered(const LoggerState& state);
    // Once closed: the logger restarted, was reset or was replaced between the opening and
    // the closing answer.
    bool restarted() const { return !opening.sameRecording(closing); }

    int blocks() const { return blockCount; }
    int blocksAnswered() const;

private:
    bool begun = false;
    int ahead = 0;
    int blockCount = 0;
    int answered = 0; // the download's own questions answered so far
    LoggerCounters opening;
    LoggerCounters closing;
};
