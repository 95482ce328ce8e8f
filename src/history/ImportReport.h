#pragma once
#include "HistoryFailure.h"

#include <QString>
#include <optional>

// What importing one download file did. An hour counts once for all its ports: conflicting
// when a port's stored value differed from the download's, otherwise new when the download
// gave a port a value the history did not hold, otherwise known.
struct ImportReport {
    int newHours = 0;
    int knownHours = 0;
    int conflictingHours = 0;
    // Why the file was left out although nothing failed (a per-sample file, one already
    // imported); empty when it was imported.
    QString skipped;
    // Why the file could not be read or stored; the history is then as it was.
    std::optional<HistoryFailure> failure;
};
