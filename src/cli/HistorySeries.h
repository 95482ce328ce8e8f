#pragma once
#include "files/UsageSeries.h"

#include <QString>
#include <optional>

struct ViewOptions;

// The period of the history a view command's --history options name.
namespace HistorySeries {
struct Answer {
    std::optional<UsageSeries> series;
    // Without a series: 2 when the arguments name no logger of the history, 1 when the
    // history cannot be read or holds nothing of the period; the reason is said on stderr.
    int exitCode = 0;
};
Answer read(const ViewOptions& options, const char* command);
}
