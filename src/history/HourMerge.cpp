/*
 * Merges one port's stored and incoming hour reading by reading, then sums up both fields as one
 * outcome and a flag for writing the row.
 */
#include "HourMerge.h"

namespace {

template <typename T>
struct Field {
    std::optional<T> value;
    bool gained = false;
    bool conflict = false;
};

template <typename T>
Field<T> mergeField(const std::optional<T>& stored, const std::optional<T>& incoming, bool incomingHolds)
{
    // A missing incoming reading never erases a stored one.
    if (!incoming || stored == incoming)
        return {stored};
    if (!stored)
        return {incoming, true};
    return {incomingHolds ? incoming : stored, false, true};
}

}

namespace HourMerge {

Result merge(const std::optional<Stored>& stored, const UsageSeries::Hour& incoming, qint64 downloaded)
{
    if (incoming.empty())
        return {stored ? stored->hour : UsageSeries::Hour{}, Outcome::Empty, false};
    if (!stored)
        return {incoming, Outcome::New, true};
    const bool incomingHolds = downloaded >= stored->downloaded;
    const Field meter = mergeField(stored->hour.meter, incoming.meter, incomingHolds);
    const Field ah = mergeField(stored->hour.ah, incoming.ah, incomingHolds);
    Result result;
    result.hour = {meter.value, ah.value};
    // Conflicting does not imply changed: with meter 5 stored at time 100 and 7 incoming from time
    // 90, 5 stays, and unless ah was gained there is nothing to write.
    result.changed = !(result.hour == stored->hour);
    if (meter.conflict || ah.conflict)
        result.outcome = Outcome::Conflicting;
    else
        result.outcome = meter.gained || ah.gained ? Outcome::New : Outcome::Known;
    return result;
}

}
