#include "DateTimeText.h"

#include "common/DateNumber.h"

#include <QDateTime>
#include <QStringList>

namespace {

std::optional<QDateTime> isoForm(const QString& t)
{
    static const QStringList formats = {QStringLiteral("yyyy-MM-dd H:mm"), QStringLiteral("yyyy-MM-dd H:mm:ss"),
                                        QStringLiteral("yyyy-MM-ddTH:mm:ss"), QStringLiteral("yyyy-MM-ddTH:mm")};
    for (const QString& f : formats) {
        const QDateTime dt = QDateTime::fromString(t, f);
        if (dt.isValid())
            return dt;
    }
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

std::optional<QDateTime> localeForm(const QString& t, const QLocale& locale)
{
    // A short date may hold blanks itself ("1. 6. 2011"), so try every blank as the split.
    for (int blank = t.indexOf(QLatin1Char(' ')); blank > 0; blank = t.indexOf(QLatin1Char(' '), blank + 1)) {
        const QDate date = shortDate(t.left(blank), locale);
        if (!date.isValid())
            continue;
        if (const auto time = timeForm(t.mid(blank + 1).trimmed(), locale))
            return QDateTime(date, *time);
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
    std::optional<QDateTime> dt = isoForm(t);
    if (!dt)
        dt = localeForm(t, locale);
    if (!dt)
        return std::nullopt;
    return DateNumber::fromDateTime(*dt);
}

}
