#pragma once
#include <QString>

namespace Blanks {
// The text without leading and trailing blanks; other white space stays, as the logger pads
// its names with blanks only.
inline QString trimmed(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text.at(from) == QLatin1Char(' '))
        ++from;
    while (to > from && text.at(to - 1) == QLatin1Char(' '))
        --to;
    return text.mid(from, to - from);
}
}
