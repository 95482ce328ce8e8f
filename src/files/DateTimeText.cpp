#include "DateTimeText.h"

#include "common/DateNumber.h"

#include <QDateTime>
#include <QTimeZone>
#include <QStringList>

namespace {

// The texts are wall-clock times as the logger or its program wrote them. They are read as
// a date and a time of day, never as a moment of the local time zone: a local time in the
// hour skipped by a daylight-saving change does not exist there and would be lost.
struct WallTime {
    QDate date;
    QTime time;
};

std::optional<QTime> isoTime(const QString& t)
{
    for (const QString& f : {QStringLiteral("H:mm"), QStringLiteral("H:mm:ss")}) {
        const QTime time = QTime::fromString(t, f);
        if (time.isValid())
            return time;
    }
    return std::nullopt;
}

std::optional<WallTime> isoForm(const QString& t)
{
    qsizetype split = 0;
    while (split < t.size() && t[split] != QLatin1Char(' ') && t[split] != QLatin1Char('T'))
        ++split;
    if (split == t.size())
        return std::nullopt;
    // The slashed form is how the older program wrote its dates ("2001/01/01").
    QDate date = QDate::fromString(t.left(split), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        date = QDate::fromString(t.left(split), QStringLiteral("yyyy/MM/dd"));
    if (!date.isValid())
        return std::nullopt;
    if (const auto time = isoTime(t.mid(split + 1).trimmed()))
        return WallTime{date, *time};
    return std::nullopt;
}

std::optional<QTime> timeForm(const QString& t, const QLocale& locale)
{
    const QStringList formats = {QStringLiteral("H:mm"), QStringLiteral("H:mm:ss"),
                                 locale.timeFormat(QLocale::ShortFormat), locale.timeFormat(QLocale::LongFormat)};
    for (const QString& f : formats) {
        const QTime time = locale.toTime(t, f);
        if (time.isValid())
            return time;
    }
    return std::nullopt;
}

// Two-digit years as Windows reads them: 00..29 are 2000..2029, 30..99 are 1930..1999.
QDate shortDate(const QString& t, const QLocale& locale)
{
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    QDate date = locale.toDate(t, format);
    if (date.isValid() && !format.contains(QStringLiteral("yyyy")) && date.year() < 1930)
        date = date.addYears(100);
    return date;
}

std::optional<WallTime> localeForm(const QString& t, const QLocale& locale)
{
    // A short date may hold blanks itself ("1. 6. 2011"), so try every blank as the split.
    for (int blank = t.indexOf(QLatin1Char(' ')); blank > 0; blank = t.indexOf(QLatin1Char(' '), blank + 1)) {
        const QDate date = shortDate(t.left(blank), locale);
        if (!date.isValid())
            continue;
        if (const auto time = timeForm(t.mid(blank + 1).trimmed(), locale))
            return WallTime{date, *time};
    }
    return std::nullopt;
}

}

namespace DateTimeText {

std::optional<double> parse(const QString& text, const QLocale& locale)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 64)
        return std::nullopt;
    std::optional<WallTime> wall = isoForm(t);
    if (!wall)
        wall = localeForm(t, locale);
    if (!wall)
        return std::nullopt;
    return DateNumber::fromDateTime(QDateTime(wall->date, wall->time, QTimeZone::utc()));
}

}
