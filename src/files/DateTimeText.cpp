#include "DateTimeText.h"

#include "common/Blanks.h"
#include "common/Cp1252.h"
#include "common/DateNumber.h"

#include <QDateTime>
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

// The slashed form is how the older program wrote its dates ("2001/01/01").
QDate isoDate(const QString& t)
{
    const QDate date = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    return date.isValid() ? date : QDate::fromString(t, QStringLiteral("yyyy/MM/dd"));
}

std::optional<WallTime> isoForm(const QString& t)
{
    qsizetype split = 0;
    while (split < t.size() && t[split] != QLatin1Char(' ') && t[split] != QLatin1Char('T'))
        ++split;
    const QDate date = isoDate(t.left(split));
    if (!date.isValid())
        return std::nullopt;
    // A date alone is that day's midnight, as the older program wrote a time of 00:00.
    if (split == t.size())
        return WallTime{date, QTime(0, 0)};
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
    if (const QDate date = shortDate(t, locale); date.isValid())
        return WallTime{date, QTime(0, 0)};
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

// Digits at [from, from + count) of v as a number; -1 if any is not a digit.
int digits(QByteArrayView v, qsizetype from, qsizetype count)
{
    int n = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char c = v[i];
        if (c < '0' || c > '9')
            return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

// "yyyy-MM-dd" or "yyyy/MM/dd", one blank or "T", then "H:mm" or "H:mm:ss". Only what the
// text's way would read the same; anything else (other lengths, a year 0, an hour 24) is
// left to it.
std::optional<WallTime> fixedForm(QByteArrayView t)
{
    if (t.size() < 15 || t.size() > 19)
        return std::nullopt;
    const char sep = t[4];
    if ((sep != '-' && sep != '/') || t[7] != sep || (t[10] != ' ' && t[10] != 'T'))
        return std::nullopt;
    const int year = digits(t, 0, 4), month = digits(t, 5, 2), day = digits(t, 8, 2);
    const qsizetype hourDigits = t[12] == ':' ? 1 : 2;
    const qsizetype minuteAt = 11 + hourDigits + 1;
    if (t[11 + hourDigits] != ':')
        return std::nullopt;
    const qsizetype rest = t.size() - (minuteAt + 2);
    if (rest != 0 && (rest != 3 || t[minuteAt + 2] != ':'))
        return std::nullopt;
    const int hour = digits(t, 11, hourDigits), minute = digits(t, minuteAt, 2);
    const int second = rest ? digits(t, minuteAt + 3, 2) : 0;
    if (year < 1 || month < 0 || day < 0 || !QDate::isValid(year, month, day))
        return std::nullopt;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    return WallTime{QDate(year, month, day), QTime(hour, minute, second)};
}

std::optional<double> dayNumber(const std::optional<WallTime>& wall)
{
    if (!wall)
        return std::nullopt;
    return DateNumber::fromWallClock(wall->date, wall->time);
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
    return dayNumber(wall);
}

std::optional<double> parse(QByteArrayView bytes, const QLocale& locale)
{
    if (const auto wall = fixedForm(Blanks::fieldTrimmed(bytes)))
        return dayNumber(wall);
    return parse(Cp1252::decode(bytes.toByteArray()), locale);
}

}
