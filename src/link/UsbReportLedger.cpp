#include "UsbReportLedger.h"

#include "AnswerTiming.h"
#include "Clock.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
// An answer follows its question within about its answer time: twice that is allowed for,
// and never less than 2 ms (times are measured in whole milliseconds).
constexpr double kAnswerSpans = 2;
constexpr double kShortestSettle = 0.002;
}

UsbReportLedger::UsbReportLedger(Clock& clock, const AnswerTiming& timing) : clock(clock), timing(timing) {}

void UsbReportLedger::asking(bool fresh)
{
    extraReports = 0;
    nameWriteUnanswered = false;
    doubt = false;
    freshAsk = fresh;
}

void UsbReportLedger::written() { lastWriteAt = clock.now(); }

void UsbReportLedger::headWritten() { ++headWrites; }

void UsbReportLedger::nameBlockWritten()
{
    written();
    ++extraReports;
    nameWriteUnanswered = true;
}

// A device that sends a report twice sends the copy at once, equal to the report before; but
// blocks may hold the same bytes too (an empty memory), so a report equal to the last one is
// in doubt. A report that differs from the last one is no copy.
UsbReportLedger::Arrival UsbReportLedger::arrived(const HidBuffer& report, bool headOut)
{
    const bool sameAsLast = lastReport == report;
    lastReport = report;
    if (extraReports > 0) {
        // A copy taken for a name write's answer leaves that answer to come, equal to the
        // last report.
        if (--extraReports > 0)
            return Arrival::Owed;
        nameWriteUnanswered = false;
        return Arrival::LastOwed;
    }
    if (!headOut)
        return Arrival::Unasked;
    ++headReports;
    if (sameAsLast && !freshAsk) {
        doubt = true;
        return Arrival::InDoubt;
    }
    return Arrival::Answer;
}

void UsbReportLedger::headAnswered()
{
    extraReports = reportsDue();
    headWrites = 0;
    headReports = 0;
    doubt = false;
    freshAsk = false;
}

void UsbReportLedger::headDropped(bool stillOwed)
{
    if (stillOwed)
        extraReports += reportsDue();
    headWrites = 0;
    headReports = 0;
    doubt = false;
    freshAsk = false;
}

int UsbReportLedger::reportsDue() const { return std::max(0, headWrites - headReports); }

// A report still due answers a report written, and comes within twice the answer time after
// the last one written. The answer time is the typical one, or the last one when that was
// longer (the answer to a question sent again may have been the late answer to its first
// sending: the answer to the last sending is as late). Before any answer was timed, and after
// a name write (the logger may answer it, at no known time), the whole answer wait. A copy
// follows its report at once; one that comes later equals the last report and is in doubt as
// any such report. A clock set back ends the wait, as it ends every period.
int UsbReportLedger::msUntilSettled() const
{
    if (!lastWriteAt.isValid())
        return 0;
    const double wait = timing.wait();
    const std::optional<double> median = timing.median();
    const double span = nameWriteUnanswered || !median
                            ? wait
                            : std::clamp(kAnswerSpans * std::max(*median, timing.latest()), kShortestSettle, wait);
    const double left = span * 1000 - double(std::llabs(lastWriteAt.msecsTo(clock.now())));
    return int(std::ceil(std::max(0.0, left)));
}
