/*
 * Picks the font size for a text by measuring it on the draw target itself, and breaks the text
 * into lines only when it is still too wide at the size picked. Measuring changes the target's
 * font size, so fit() puts the caller's size back before it returns.
 */
#include "BoxText.h"

#include "DrawTarget.h"
#include "FontSteps.h"

#include <algorithm>

namespace {

// The longest start of `text` (at least one character) that fits `width`.
qsizetype fittingLength(const DrawTarget& t, const QString& text, double width)
{
    qsizetype low = 1, high = text.size();
    while (low < high) {
        // Rounded up, so that low = middle always advances: between 3 and 4 the middle is 4, where
        // 3 would loop forever.
        const qsizetype middle = low + (high - low + 1) / 2;
        if (t.textWidth(text.left(middle)) <= width)
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

// Words go on a line while it fits; a word wider than a whole line is broken where it must.
QStringList wrapped(const DrawTarget& t, const QString& text, double width, qsizetype most)
{
    QStringList lines;
    QString line;
    QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < words.size() && lines.size() < most; ++i) {
        const QString candidate = line.isEmpty() ? words[i] : line + QLatin1Char(' ') + words[i];
        if (t.textWidth(candidate) <= width) {
            line = candidate;
            continue;
        }
        if (!line.isEmpty()) {
            lines << line;
            line.clear();
            --i; // the word starts the next line
            continue;
        }
        // Even a box narrower than one character takes one here, so each pass shortens the word
        // and the loop ends.
        const qsizetype length = fittingLength(t, words[i], width);
        lines << words[i].left(length);
        words[i] = words[i].mid(length);
        if (!words[i].isEmpty())
            --i;
    }
    if (!line.isEmpty() && lines.size() < most)
        lines << line;
    return lines;
}

}

BoxText BoxText::fit(DrawTarget& target, const QString& text, double width, double height)
{
    const double chosen = target.fontSize();
    BoxText set;
    set.size = FontSteps::largestFitting(chosen, FontSteps::kSmallestReadable, [&](double points) {
        target.setFontSize(points);
        return target.textWidth(text) <= width;
    });
    // The search may leave the target at another size than the one it returns.
    target.setFontSize(set.size);
    if (target.textWidth(text) <= width) {
        set.lines << text;
    } else {
        // Whole lines only, but at least one: a height of 30 with lines of 12 gives 2, a height of
        // 5 gives 1.
        const qsizetype most = std::max<qsizetype>(1, qsizetype(height / target.textHeight()));
        set.lines = wrapped(target, text, width, most);
    }
    target.setFontSize(chosen);
    return set;
}
