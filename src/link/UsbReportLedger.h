#pragma once
#include "hid/HidLibrary.h"

#include <QDateTime>
#include <optional>

class AnswerTiming;
class Clock;

// Over USB a report names no question, and a logger may send one twice: the reports still
// owed for what was written to the logger, and whether a report that comes is the head
// question's answer. Every write owes one report; those of a question answered already, or
// of one dropped, are no later question's answer.
class UsbReportLedger {
public:
    // What a report that came is.
    enum class Arrival {
        Owed,     // an answer to an earlier sending or to a name write: discarded
        LastOwed, // likewise, and the last one owed: the head may go out
        Unasked,  // no question is out
        InDoubt,  // equal to the report before, while the head is out: a copy, or its answer
        Answer,   // the head's answer
    };

    UsbReportLedger(Clock& clock, const AnswerTiming& timing);

    // The head goes out (again). fresh: on a link settled after a report in doubt, so that
    // its first report is its answer, whatever it equals.
    void asking(bool fresh);
    // A report was written to the logger, a question or a name block.
    void written();
    // The head's write reached a logger that could be opened: it owes a report.
    void headWritten();
    // A name block was written: should the logger answer it, that report is no question's.
    void nameBlockWritten();
    // A report came; headOut: a question was sent and waits for its answer.
    Arrival arrived(const HidBuffer& report, bool headOut);
    // The head's answer was taken: the reports its other sendings owe are still to come.
    void headAnswered();
    // The head goes unanswered; stillOwed: its reports may still come.
    void headDropped(bool stillOwed);

    // The head waits while a report may still come that is not its answer.
    bool holding() const { return doubt || extraReports > 0; }
    // A report in doubt came while the head was out.
    bool inDoubt() const { return doubt; }
    bool settled() const { return msUntilSettled() == 0; }
    // How long until every report on its way has come.
    int msUntilSettled() const;

private:
    int reportsDue() const;

    Clock& clock;
    const AnswerTiming& timing;
    QDateTime lastWriteAt;               // the last report written to the logger
    std::optional<HidBuffer> lastReport; // the last report read
    // After the answer to a question sent more than once (or a name write): reports still
    // expected for its other sendings. They are discarded.
    int extraReports = 0;
    bool nameWriteUnanswered = false; // one of them answers a name write, at no known time
    // A report equal to the one before came while the head was out: a copy, or the head's
    // answer. The head is asked again once the link has settled.
    bool doubt = false;
    // The head went out on a settled link: its first report is its answer, whatever it equals.
    bool freshAsk = false;
    // The head's writes and the reports that came while it was out, counted across its fresh
    // askings: the reports not yet come are still due once it is answered (a late answer to
    // an earlier sending of it), and none is taken as the next question's answer.
    int headWrites = 0;
    int headReports = 0;
};
