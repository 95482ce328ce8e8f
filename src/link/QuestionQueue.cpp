#include "QuestionQueue.h"

QString QuestionQueue::textFor(int address)
{
    return QStringLiteral("%1%2").arg(address / 256, 3, 10, QLatin1Char('0')).arg(address % 256, 3, 10, QLatin1Char('0'));
}

bool QuestionQueue::parseText(const QString& text, int& high, int& low)
{
    if (text.size() != 6)
        return false;
    bool okHigh = false;
    bool okLow = false;
    high = text.left(3).toInt(&okHigh);
    low = text.mid(3, 3).toInt(&okLow);
    return okHigh && okLow && high >= 0 && low >= 0;
}

void QuestionQueue::append(const QString& text, int address)
{
    entries.push_back(Question{text, address});
}

void QuestionQueue::removeHead()
{
    if (!entries.empty())
        entries.pop_front();
}
