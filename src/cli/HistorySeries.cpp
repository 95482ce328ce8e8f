/*
 * Reads one logger's hours of a period from the history. The steps narrow down: open the store,
 * get its loggers, match the --logger text, read the series of the one that is left. The first
 * step to fail prints its reason and ends the read with no series and an exit code: 2 when the
 * choice of logger is at fault, 1 otherwise.
 */
#include "HistorySeries.h"

#include "ViewOptions.h"

#include "common/Blanks.h"
#include "common/PeriodDate.h"
#include "history/HistoryStore.h"

#include <QDateTime>
#include <QTextStream>
#include <algorithm>

namespace {

QString named(const LoggerHours& logger)
{
    return QStringLiteral("%1 (serial %2)").arg(Blanks::trimmed(logger.deviceName)).arg(logger.serial);
}

QString listed(const std::vector<const LoggerHours*>& loggers)
{
    QStringList names;
    for (const LoggerHours* logger : loggers)
        names << named(*logger);
    return names.join(QStringLiteral(", "));
}

// The loggers a --logger text names: by serial number, or by the name of their newest download.
std::vector<const LoggerHours*> matching(const std::vector<LoggerHours>& loggers, const QString& wanted)
{
    // The pointers lead into `loggers`, which must outlive them unchanged. An empty text matches
    // every logger, so a history with just one needs no --logger. Serial and name are both tried:
    // "1234" finds the logger with that serial and also another one named so.
    std::vector<const LoggerHours*> found;
    for (const LoggerHours& logger : loggers)
        if (wanted.isEmpty() || QString::number(logger.serial) == wanted ||
            Blanks::trimmed(logger.deviceName).compare(wanted.trimmed(), Qt::CaseInsensitive) == 0)
            found.push_back(&logger);
    return found;
}

}

namespace HistorySeries {

Answer read(const ViewOptions& options, const char* command)
{
    QTextStream err(stderr);
    auto failed = [&](int code, const QString& why) {
        err << "orva " << command << ": " << why << "\n";
        return Answer{std::nullopt, code};
    };
    HistoryStore store;
    if (const auto failure = store.open(HistoryStore::Access::Read))
        return failed(1, failure->noHistory ? QStringLiteral("the history holds no downloads yet (%1)").arg(store.path())
                                            : failure->text());
    const HistoryResult<std::vector<LoggerHours>> loggers = store.loggers();
    if (!loggers.ok())
        return failed(1, loggers.failure().text());
    if (loggers.value().empty())
        return failed(1, QStringLiteral("the history holds no downloads yet (%1)").arg(store.path()));
    const std::vector<const LoggerHours*> found = matching(loggers.value(), options.logger);
    // The empty text passed to matching() here selects all loggers, so the message can list the
    // names to choose from.
    if (found.empty())
        return failed(2, QStringLiteral("the history holds no logger '%1'; it holds %2")
                             .arg(options.logger, listed(matching(loggers.value(), {}))));
    // Also reached without --logger when the history has more than one; none is picked silently.
    if (found.size() > 1)
        return failed(2, QStringLiteral("the history holds several loggers; choose one with --logger NAME|SERIAL: %1")
                             .arg(listed(found)));
    HistoryResult<UsageSeries> series = store.series(found.front()->serial, options.from, options.to);
    if (!series.ok())
        return failed(1, series.failure().text());
    // A read can succeed and still find nothing in the period. Turning that into a failure means
    // that code 0 comes only with a series that has at least one hour.
    if (!series.value().holdsAnyHour())
        return failed(1, QStringLiteral("the history holds no hours of %1 from %2 to %3")
                             .arg(named(*found.front()), PeriodDate::hourText(options.from), PeriodDate::hourText(options.to)));
    return {std::move(series.value()), 0};
}

}
