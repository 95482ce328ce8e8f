#pragma once
#include <QLocale>
#include <QString>
#include <optional>

// Date-and-time texts of download files: "yyyy-mm-dd hh:nn[:ss]" (also with "/" in the date),
// "yyyy-mm-ddThh:nn:ss", or the locale's short date followed by a time. The result is the day
// number of that wall-clock time, whatever the time zone makes of it.
namespace DateTimeText {
std::optional<double> parse(const QString& text, const QLocale& locale = QLocale());
}
