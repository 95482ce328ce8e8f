/*
 * Decides when a folder is listed again and its list measured again, and hands out a reading's
 * names in portions. A due answer stores at once the state it compared, so the caller must then do
 * that work. The waiting names belong to one folder, and adding or taking names for another drops
 * them.
 */
#include "ListingWatch.h"

namespace {
constexpr qint64 kCoarseStampMs = 3000;
constexpr qint64 kRereadMs = 60000;
}

bool ListingWatch::listingDue(const QString& where, const QDateTime& modified, const QDateTime& now)
{
    // A folder changed at 10:00:00 and listed at 10:00:02 is listed again, as 2000 ms is below the
    // limit. A clock set back before listedAt also makes it due.
    const bool due = where != folder || !modified.isValid() || modified != folderModified || !listedAt.isValid() ||
                     modified.msecsTo(listedAt) < kCoarseStampMs || listedAt.msecsTo(now) >= kRereadMs ||
                     now < listedAt;
    if (due) {
        folder = where;
        folderModified = modified;
        listedAt = now;
    }
    return due;
}

bool ListingWatch::widthDue(bool listChanged, int count, const QString& fontKey)
{
    if (!listChanged && count == measuredCount && fontKey == measuredFont)
        return false;
    measuredCount = count;
    // A changed list in the same font keeps its widths, so only new names are measured.
    if (fontKey != measuredFont)
        widths.clear();
    measuredFont = fontKey;
    return true;
}

double ListingWatch::textWidth(const QString& text, const std::function<double(const QString&)>& measure)
{
    auto known = widths.constFind(text);
    if (known == widths.constEnd())
        known = widths.insert(text, measure(text));
    return *known;
}

void ListingWatch::wait(const QString& where, QStringList names)
{
    waitingFolder = where;
    waiting = std::move(names);
    nextWaiting = 0;
}

QStringList ListingWatch::nextToAdd(const QString& where, int most)
{
    if (where != waitingFolder)
        wait(where, {});
    // Taken from a place that moves on, not off the list's front: a list of thousands is not
    // moved at every step.
    const QStringList next = waiting.mid(nextWaiting, most);
    nextWaiting += next.size();
    if (nextWaiting >= waiting.size())
        wait(where, {});
    return next;
}

void ListingWatch::alsoWait(const QString& where, const QStringList& names)
{
    if (where != waitingFolder)
        wait(where, {});
    waiting << names;
}

void ListingWatch::keepWaiting(const QSet<QString>& present)
{
    // Taken names are cut off first, as removeIf shifts the list under the index.
    waiting.remove(0, nextWaiting);
    nextWaiting = 0;
    waiting.removeIf([&](const QString& name) { return !present.contains(name); });
}
