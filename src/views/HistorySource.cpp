#include "HistorySource.h"

#include "history/HistoryStore.h"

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
    if (held.value().empty())
        *why = absence(store, HistoryFailure{store.path(), QString(), true});
    return std::move(held.value());
}

const UsageSeries* HistorySource::series(const Choice& choice, QString* why)
{
    if (kept && keptChoice == choice)
        return &*kept;
    kept.reset();
    const std::vector<LoggerHours> held = loggers(why);
    if (held.empty())
        return nullptr;
    int32_t serial = held.front().serial;
    if (choice.logger) {
        serial = *choice.logger;
        bool known = false;
        for (const LoggerHours& logger : held)
            known = known || logger.serial == serial;
        if (!known)
            serial = held.front().serial;
    }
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
    kept = std::move(read.value());
    keptChoice = choice;
    return &*kept;
}
