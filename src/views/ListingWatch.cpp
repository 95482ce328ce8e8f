#include "ListingWatch.h"

namespace {
constexpr qint64 kCoarseStampMs = 3000;
constexpr qint64 kRereadMs = 60000;
}

bool ListingWatch::listingDue(const QString& where, const QDateTime& modified, const QDateTime& now)
{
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
    measuredFont = fontKey;
    return true;
}
