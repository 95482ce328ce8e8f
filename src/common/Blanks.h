#pragma once
#include <QByteArrayView>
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

// The bytes of a file's field without leading and trailing blanks and tabs.
inline QByteArrayView fieldTrimmed(QByteArrayView v)
{
    while (!v.isEmpty() && (v.front() == ' ' || v.front() == '\t'))
        v = v.sliced(1);
    while (!v.isEmpty() && (v.back() == ' ' || v.back() == '\t'))
        v.chop(1);
    return v;
}
}
