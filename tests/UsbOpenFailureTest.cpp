// A USB logger that is attached but cannot be opened (no udev rule, the rule not yet applied,
// a user away from the seat): the link says why and asks no questions nobody can answer, and
// `orva download --usb` fails at once with the reason.
#include "cli/HeadlessDownload.h"
#include "link/Clock.h"
#include "link/LoggerLink.h"
#include "support/JobDeadline.h"
#include "support/LinkFakes.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

constexpr HidHandle kLogger = 4;
const QString kDenied = "The USB logger at /dev/hidraw2 cannot be opened: permission denied. "
                        "Install the udev rule (see README) and plug it in again.";

// An open that failed on the logger's device path. With error 0 the detail alone tells that it
// failed.
HidOpenResult refused(int error, const QString& detail = {})
{
    return {QStringLiteral("/dev/hidraw2"), error, detail};
}

// A link with a logger already plugged in, whose failure messages and render requests are
// recorded. The clock and the fake HID layer are declared before the link because it is
// constructed from them and must be destroyed first.
struct Refusal : ::testing::Test {
    ManualClock clock{QDateTime(QDate(2018, 5, 31), QTime(12, 0, 1))};
    FakeHid hid;
    LoggerLink link{clock, &hid, nullptr};
    QStringList failures;
    int renders = 0;

    Refusal()
    {
        hid.devices[kLogger] = LoggerProtocol::kUsbIds[0];
        // The callbacks are set before OnPlugged, so nothing the link reports from the plugging on
        // is lost.
        link.downloadFailed = [this](const QString& text) { failures << text; };
        link.renderWanted = [this] { ++renders; };
        link.OnPlugged(kLogger);
    }
};

}

TEST(HidOpenResult, TextSaysWhyAndWhatToDo)
{
    struct Case {
        HidOpenResult result;
        QString text;
    };
    // Both permission errors give the same advice, and the detail text does not show through.
    // Another errno gives the system's wording, and error 0 gives the detail, each with a small
    // first letter to fit after the colon.
    const Case cases[] = {
        {refused(EACCES, "Failed to open a device with path '/dev/hidraw2': Permission denied"), kDenied},
        {refused(EPERM), kDenied},
        {refused(EBUSY), "The USB logger at /dev/hidraw2 cannot be opened: device or resource busy."},
        {refused(0, "Hidraw is not there"), "The USB logger at /dev/hidraw2 cannot be opened: hidraw is not there."},
        {{QStringLiteral("/dev/hidraw2"), 0, {}}, ""}, // opened
        {{}, ""},                                      // never tried
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result.text(), c.text) << c.result.error;
}

TEST_F(Refusal, TheReasonIsKeptTheQueueEmptiedAndADownloadFailsWithIt)
{
    hid.openResults[kLogger] = refused(EACCES);
    link.startDownload(QStringLiteral("/tmp/never.CSV"), false);
    // The open is tried when the question is asked. Its failure must end the waiting download too,
    // with one message and the path cleared, or the download would wait for answers that cannot
    // come.
    link.AskNextQuestion();
    EXPECT_EQ(link.state().UsbOpenFailure, kDenied);
    EXPECT_TRUE(link.queue().isEmpty());
    EXPECT_EQ(failures, QStringList{"Download failed: " + kDenied});
    EXPECT_TRUE(link.DownloadPath.isEmpty());
    EXPECT_GT(renders, 0) << "the connect page shows the reason";

    // The next poll finds it open (the rule was loaded): the reason goes.
    hid.openResults.clear();
    // The failed open emptied the queue, so there must be new questions before the link has
    // something to ask.
    link.AddStandardQuestions();
    link.AskNextQuestion();
    EXPECT_TRUE(link.state().UsbOpenFailure.isEmpty());
    EXPECT_FALSE(link.queue().isEmpty());
}

TEST_F(Refusal, UnpluggingOrPluggingForgetsTheReason)
{
    hid.openResults[kLogger] = refused(EACCES);
    link.AskNextQuestion();
    ASSERT_FALSE(link.state().UsbOpenFailure.isEmpty());
    link.OnUnplugged(kLogger);
    EXPECT_TRUE(link.state().UsbOpenFailure.isEmpty());
    // The unplugging has just cleared the reason; it is put back by hand so that the plugging is
    // tested on its own.
    link.state().UsbOpenFailure = kDenied;
    link.OnPlugged(kLogger);
    EXPECT_TRUE(link.state().UsbOpenFailure.isEmpty());
}

namespace {

// What a run writes to stderr.
QByteArray stderrOf(const std::function<void()>& run)
{
    // Text buffered earlier must reach the real stderr before descriptor 2 is pointed at the
    // temporary file. The flush after run() does the same for the captured text before descriptor
    // 2 is restored.
    std::fflush(stderr);
    const int saved = dup(2);
    std::FILE* file = std::tmpfile();
    dup2(fileno(file), 2);
    run();
    std::fflush(stderr);
    dup2(saved, 2);
    ::close(saved);
    // Descriptor 2 shared its offset with this file, so the position stands behind the last byte
    // written.
    std::rewind(file);
    QByteArray all;
    char buffer[4096];
    while (const size_t n = std::fread(buffer, 1, sizeof buffer, file))
        all.append(buffer, qsizetype(n));
    std::fclose(file);
    return all;
}

}

TEST(UsbDownloadCommand, FailsAtOnceWithWhyTheLoggerCannotBeOpened)
{
    FakeHid hid;
    hid.devices[kLogger] = LoggerProtocol::kUsbIds[1];
    hid.openResults[kLogger] = refused(EACCES);
    QTemporaryDir folder;
    HeadlessDownload::Options options;
    options.transport = HeadlessDownload::Transport::Usb;
    options.outPath = folder.filePath("x.CSV");
    options.hid = &hid;
    HeadlessDownload job(options);
    int code = -1;
    // The plugging is reported from the event loop, once the job is running, as a real
    // notification would come.
    QTimer::singleShot(0, [&] { hid.notifications.plugged(kLogger); });
    const QByteArray err = stderrOf([&] { code = runWithDeadline(job, 10000); });
    EXPECT_EQ(code, 1);
    // The comparison is exact: the reason is given once, with no other line around it.
    EXPECT_EQ(err, "orva download: " + kDenied.toUtf8() + "\n");
    EXPECT_FALSE(QFile::exists(options.outPath));
}
