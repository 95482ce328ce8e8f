#pragma once
#include <QString>
#include <optional>

// A day or an hour as a user names the ends of a period: "YYYY-MM-DD" or "YYYY-MM-DDTHH",
// local time.
namespace PeriodDate {
// The instant (seconds since 1970 UTC) the day or hour starts at, or with atEnd the one it
// ends at (a local day may last 23 or 25 hours); none when the text names no such day or hour.
std::optional<qint64> parse(const QString& text, bool atEnd);
// What the two forms look like, for messages.
QString forms();
// An instant (seconds since 1970 UTC) as its local "yyyy-MM-dd HH:mm", for messages and lists.
QString hourText(qint64 seconds);
}
