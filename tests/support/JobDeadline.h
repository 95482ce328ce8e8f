#pragma once
#include "cli/HeadlessDownload.h"

#include <QTimer>
#include <gtest/gtest.h>

// Runs a download job in the test's process with a deadline: a job that would wait for ever
// is abandoned ("timed out") and fails its test instead of holding up the suite.
inline int runWithDeadline(HeadlessDownload& job, int deadlineMs = 30000)
{
    QTimer deadline;
    deadline.setSingleShot(true);
    bool expired = false;
    QObject::connect(&deadline, &QTimer::timeout, [&] {
        expired = true;
        job.abandon(QStringLiteral("timed out"));
    });
    deadline.start(deadlineMs);
    const int code = job.run();
    EXPECT_FALSE(expired) << "the job did not end within " << deadlineMs << " ms";
    return code;
}
