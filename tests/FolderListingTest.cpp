#include "support/PumpUntil.h"
#include "views/FolderListing.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <mutex>
#include <vector>

// A folder of thousands of files is read on a thread of its own, and its reading comes back
// through the event loop; a small one is read at once.
TEST(FolderListing, ALargeFolderIsReadOffTheWindowThread)
{
    QTemporaryDir dir;
    QStringList many;
    for (int i = 0; i < 2000; ++i)
        many << QStringLiteral("f%1.csv").arg(i);
    std::mutex guard;
    std::vector<QThread*> readBy;
    FolderListing listing(FolderListing::Mode::Watched, [&](const QString&) {
        const std::lock_guard<std::mutex> hold(guard);
        readBy.push_back(QThread::currentThread());
        return many;
    });
    int ready = 0;
    QObject::connect(&listing, &FolderListing::ready, [&] { ++ready; });

    // Nothing read yet and a small folder: read at once.
    const std::optional<FolderReading> first = listing.take(dir.path());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->added.size(), 2000);
    ASSERT_EQ(readBy.size(), 1u);
    EXPECT_EQ(readBy[0], QThread::currentThread());

    // Its last reading made it large: the next is read elsewhere and told by ready().
    QFile(dir.filePath("new.csv")).open(QIODevice::WriteOnly);
    std::optional<FolderReading> next;
    ASSERT_TRUE(pumpUntil([&] {
        next = listing.take(dir.path());
        return next.has_value();
    }));
    EXPECT_GT(ready, 0);
    {
        const std::lock_guard<std::mutex> hold(guard);
        ASSERT_GE(readBy.size(), 2u);
        EXPECT_NE(readBy.back(), QThread::currentThread());
    }
    // Read against the reading before: nothing came or went.
    EXPECT_EQ(next->before, 2000);
    EXPECT_TRUE(next->added.isEmpty());
    EXPECT_TRUE(next->gone.isEmpty());
}
