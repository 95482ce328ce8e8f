#pragma once
#include "files/UsageSeries.h"
#include "history/LoggerHours.h"

#include <QString>
#include <optional>
#include <vector>

// What the window's History entry shows: a logger's period of the history, read when the
// choice changes or the history took a download since, and kept while it stays the same.
class HistorySource {
public:
    explicit HistorySource(QString path = {});

    struct Choice {
        std::optional<int32_t> logger; // none: the first logger held
        qint64 from = 0;               // seconds since 1970 UTC
        qint64 to = 0;
        bool operator==(const Choice& other) const = default;
    };

    // The loggers the history holds, read each time; empty with the reason in *why.
    std::vector<LoggerHours> loggers(QString* why);
    // The series of the choice among the loggers held (as loggers() gave them); null with the
    // reason in *why (no history yet, no logger, a damaged database ...).
    const UsageSeries* series(const Choice& choice, const std::vector<LoggerHours>& held, QString* why);
    // The history has changed (an import): the next series is read again.
    void forget() { kept.reset(); }

private:
    QString path;
    std::optional<Choice> keptChoice;
    std::optional<UsageSeries> kept;
};
