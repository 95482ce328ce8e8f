/*
 * Reads the list of loggers and one logger's period from the history, opening the store for
 * reading at each call that needs it. The list from loggers() is handed to series(), which picks
 * the logger, reads its hours and keeps them for the next equal choice. A failure of the store
 * becomes a sentence in *why beside an empty or null result.
 */
#include "HistorySource.h"

#include "common/Blanks.h"
#include "common/PeriodDate.h"
#include "history/HistoryStore.h"

#include <QDateTime>
#include <algorithm>

#include <utility>

namespace {

QString absence(const HistoryStore& store, const HistoryFailure& failure)
{
    if (failure.noHistory)
        return QStringLiteral("The history holds no downloads yet. Downloads and opened download files are kept "
                              "in it while the setting \"Keep a history of downloads\" is on (%1).")
            .arg(store.path());
    return QStringLiteral("The history cannot be read: ") + failure.text();
}

// Where the logger's hours lie, for a period that holds none of them.
QString outside(const LoggerHours& logger, const HistorySource::Choice& choice)
{
    qint64 first = 0, last = 0;
    for (const LoggerHours::Port& port : logger.ports) {
        // Zero stands for no hour found yet: ports starting at 7200 and 3600 give 7200, then 3600.
        first = first == 0 ? port.firstHour : std::min(first, port.firstHour);
        last = std::max(last, port.lastHour);
    }
    return QStringLiteral("The history holds no hours of %1 (%2) from %3 to %4; it holds them from %5 to %6.")
        .arg(Blanks::trimmed(logger.deviceName))
        .arg(logger.serial)
        .arg(PeriodDate::hourText(choice.from), PeriodDate::hourText(choice.to), PeriodDate::hourText(first), PeriodDate::hourText(last));
}

}

HistorySource::HistorySource(QString historyPath)
    : path(historyPath.isEmpty() ? HistoryStore::defaultPath() : std::move(historyPath))
{
}

std::vector<LoggerHours> HistorySource::loggers(QString* why)
{
    HistoryStore store(path);
    if (const auto failed = store.open(HistoryStore::Access::Read)) {
        *why = absence(store, *failed);
        return {};
    }
    HistoryResult<std::vector<LoggerHours>> held = store.loggers();
    if (!held.ok()) {
        *why = absence(store, held.failure());
        return {};
    }
    // A readable store without loggers is no failure of the store, so one is made here to get its
    // sentence from absence().
    if (held.value().empty())
        *why = absence(store, HistoryFailure{store.path(), QString(), true});
    return std::move(held.value());
}

const UsageSeries* HistorySource::series(const Choice& choice, const std::vector<LoggerHours>& held, QString* why)
{
    // `held` takes no part in the comparison: after an import the choice is still equal, and only
    // forget() brings the new hours in.
    if (kept && keptChoice == choice)
        return &*kept;
    // Dropped before the reading, so a failed one leaves nothing kept and the same choice is read
    // again. Pointers returned earlier end here.
    kept.reset();
    if (held.empty())
        return nullptr; // loggers() said why
    // The first logger also stands in when the chosen one is no longer held.
    const LoggerHours* logger = &held.front();
    for (const LoggerHours& l : held)
        if (choice.logger && l.serial == *choice.logger)
            logger = &l;
    const int32_t serial = logger->serial;
    HistoryStore store(path);
    if (const auto failed = store.open(HistoryStore::Access::Read)) {
        *why = absence(store, *failed);
        return nullptr;
    }
    HistoryResult<UsageSeries> read = store.series(serial, choice.from, choice.to);
    if (!read.ok()) {
        *why = absence(store, read.failure());
        return nullptr;
    }
    if (!read.value().holdsAnyHour()) {
        *why = outside(*logger, choice);
        return nullptr;
    }
    kept = std::move(read.value());
    keptChoice = choice;
    return &*kept;
}
