#pragma once
#include "files/UsageSeries.h"

#include <QtGlobal>
#include <optional>

// How one port's hour from a download meets what the history holds for it. Each reading
// merges on its own: a missing one takes the other's, the same one is known, and of two
// different ones the later download's holds.
namespace HourMerge {

// In rising weight: an hour's outcome over its ports is the heaviest of theirs.
enum class Outcome { Empty, Known, New, Conflicting };

struct Stored {
    UsageSeries::Hour hour;
    qint64 downloaded = 0; // when the download that set it was made (seconds since 1970 UTC)
};

struct Result {
    UsageSeries::Hour hour; // what the history holds afterwards
    Outcome outcome = Outcome::Empty;
    bool changed = false; // the stored row must be written
};

// downloaded: when the incoming download was made; of equal times the incoming one holds.
Result merge(const std::optional<Stored>& stored, const UsageSeries::Hour& incoming, qint64 downloaded);

inline Outcome heavier(Outcome a, Outcome b) { return a < b ? b : a; }

}
