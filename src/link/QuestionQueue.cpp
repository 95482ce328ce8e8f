#include "QuestionQueue.h"

#include <algorithm>

QString QuestionQueue::textFor(int address)
{
    // A download queues a question for every block and each is made again when it is asked:
    // the six digits go straight into one text, without arg()'s pattern and temporaries.
    if (address < 0 || address > 0xFFFF)
        return QStringLiteral("%1%2").arg(address / 256, 3, 10, QLatin1Char('0')).arg(address % 256, 3, 10, QLatin1Char('0'));
    const int parts[2] = {address / 256, address % 256};
    QString text(6, Qt::Uninitialized);
    QChar* digit = text.data();
    for (const int part : parts) {
        *digit++ = QLatin1Char(char('0' + part / 100));
        *digit++ = QLatin1Char(char('0' + part / 10 % 10));
        *digit++ = QLatin1Char(char('0' + part % 10));
    }
    return text;
}

bool QuestionQueue::parseText(const QString& text, int& high, int& low)
{
    // Digits only: a number reading would also take a sign or blanks ("-01002", " 01002").
    if (text.size() != 6 || !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return false;
    const int h = text.left(3).toInt();
    const int l = text.mid(3, 3).toInt();
    if (h > 255 || l > 255)
        return false;
    high = h;
    low = l;
    return true;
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
