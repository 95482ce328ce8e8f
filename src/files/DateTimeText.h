#pragma once
#include <QByteArrayView>
#include <QLocale>
#include <QString>
#include <optional>

// Date-and-time texts of download files: "yyyy-mm-dd hh:nn[:ss]" (also with "/" in the date),
// "yyyy-mm-ddThh:nn:ss", or the locale's short date followed by a time; each of these dates
// alone is that day's midnight. The result is the day number of that wall-clock time,
// whatever the time zone makes of it.
namespace DateTimeText {
std::optional<double> parse(const QString& text, const QLocale& locale = QLocale());
// The same for a field's Windows-1252 bytes. The fixed forms ("yyyy-mm-dd h:nn[:ss]",
// "/" in the date, "T" before the time) are read straight from the bytes: a per-sample file
// has one on every line. Anything else goes the text's way, locale forms included.
std::optional<double> parse(QByteArrayView bytes, const QLocale& locale = QLocale());
}
