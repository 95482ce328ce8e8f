// The real USB backend (HidapiLibrary, HidReportReader, HidReportWriter, UdevHidMonitor)
// driven through stand-ins of the hidapi and libudev functions (tests/standins): this binary
// links neither library. Each scripted case runs the backend under a link, as the window
// does, and then the same rules are checked for every case.
#include "cli/UsbLoggerList.h"
#include "link/Clock.h"
#include "link/LoggerLink.h"
#include "link/QueueDrain.h"
#include "link/hid/HidapiLibrary.h"
#include "sim/LoggerModel.h"
#include "standins/StandInSystem.h"
#include "support/PumpUntil.h"
#include "views/DownloadCompletion.h"
#include "views/EditorRows.h"
#include "views/ViewSettings.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

using Script = StandInSystem::DeviceScript;

constexpr int kDeadlineMs = 5000;

// Delivers what is already posted, without waiting for anything more.
void flushEvents()
{
    // Called before checks that something did not happen: what was queued by now has been
    // delivered when it returns. What another thread posts later is not waited for.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// A logger device whose answers come from a simulated logger's model.
Script loggerAt(const std::string& node, std::shared_ptr<LoggerModel> model, uint32_t vendor = 0x1781,
                uint32_t product = 0x07D0)
{
    Script script;
    script.node = node;
    script.vendor = vendor;
    script.product = product;
    // The script shares ownership of the model, so the model lives at least as long as the script
    // and two devices may answer from one. The pointer comes without a length; it must lead to at
    // least as many bytes as a LoggerModel::Report has.
    script.answer = [model](const uint8_t* bytes) {
        LoggerModel::Report report{};
        std::copy(bytes, bytes + report.size(), report.begin());
        return model->answerUsb(report);
    };
    return script;
}

// A HID device that is no logger: it has another ID pair and no answer function. The backend
// reports its plug like any other; the link must not take it for a logger.
Script keyboardAt(const std::string& node)
{
    Script script;
    script.node = node;
    script.vendor = 0x046D;
    script.product = 0xC31C;
    return script;
}

// The backend under a link, with the notifications the link got written down.
struct Rig {
    StandInSystem& sys = StandInSystem::get();
    std::shared_ptr<LoggerModel> model = std::make_shared<LoggerModel>(LoggerModel::generate({}));
    // The clock and the backend are declared before the link that points to them, so they are
    // destroyed after it.
    SystemClock clock;
    HidapiLibrary hid;
    LoggerLink link{clock, &hid, nullptr};
    std::vector<std::string> events; // "plugged 1781:07D0 #1"
    std::vector<HidHandle> handles;
    int reportsRead = 0;    // reports told ready
    bool linkReads = true; // false: reports told ready are left unread, as a busy window leaves them
    QStringList failures;  // downloadFailed texts

    Rig() { sys.reset(); }
    // A case that fails while writes are held lets them go: the writer does not wait for ever.
    ~Rig() { sys.releaseWrites(); }

    // Looks the IDs up by handle, at an unplug as well, which works because the backend keeps the
    // IDs of a device that has gone.
    std::string ids(HidHandle h)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%04X:%04X", hid.GetVendorID(h), hid.GetProductID(h));
        return text;
    }
    // Each plug and unplug is written down before the link gets it. A list change goes to the link
    // but not into events, so events.size() counts plugs and unplugs alone.
    void connect()
    {
        HidLibrary::Notifications n;
        n.plugged = [this](HidHandle h) {
            events.push_back("plugged " + ids(h));
            handles.push_back(h);
            link.OnPlugged(h);
        };
        n.unplugged = [this](HidHandle h) {
            events.push_back("unplugged " + ids(h));
            link.OnUnplugged(h);
        };
        n.listChanged = [this] { link.OnChanged(); };
        n.reportReady = [this](HidHandle h) {
            ++reportsRead;
            if (linkReads)
                link.OnRead(h);
        };
        link.downloadFailed = [this](const QString& text) { failures << text; };
        hid.Connect(n);
    }
    bool drain() { return QueueDrain::run(link, kDeadlineMs, 20); }
    // Drains only once the link has seen a logger, whose plug puts the standard poll in the queue.
    // After true, the queue has been emptied and the device is open with one write and one read
    // handle.
    bool connectAndPoll()
    {
        connect();
        return pumpUntil([&] { return link.state().UsbLoggerPresent; }) && drain();
    }
    // The information words as the model holds them, but for its clock word (offset 4), which
    // moves on with the time and with the set-clock question.
    bool infoMatchesModel() const
    {
        for (size_t k = 0; k < model->info().size(); ++k)
            if ((k < 4 || k > 5) && model->info()[k] != link.state().InfoBytes[k])
                return false;
        return true;
    }
};

struct Case {
    const char* name;
    std::function<void(Rig&)> run;
};

const Case kCases[] = {
    {"devices present at connect",
     [](Rig& r) {
         // The keyboard is attached first, so both the order of the plugs and the choice of the
         // right handle by ID pair are put to the test.
         r.sys.attach(keyboardAt("/dev/hidraw0"));
         Script logger = loggerAt("/dev/hidraw1", r.model);
         logger.usbParent = false; // its IDs come from the HID parent alone
         r.sys.attach(logger);
         r.connect();
         EXPECT_TRUE(r.events.empty()) << "notifications come from the event loop";
         ASSERT_TRUE(pumpUntil([&] { return r.events.size() == 2; }));
         EXPECT_EQ(r.events, (std::vector<std::string>{"plugged 046D:C31C", "plugged 1781:07D0"}));
         EXPECT_NE(r.handles[0], r.handles[1]);
         EXPECT_TRUE(r.link.state().UsbLoggerPresent);
         EXPECT_EQ(r.hid.GetHandle(0x1781, 0x07D0), r.handles[1]);
         // 1 << 20 is 1048576 bytes: room for a burst of device events before the monitor gets to
         // read them.
         EXPECT_EQ(r.sys.receiveBufferSize, 1 << 20);
     }},
    {"a device listed at connect and reported by the monitor",
     [](Rig& r) {
         // Plugged in while the backend starts: the listing finds it, and its event follows.
         r.sys.queueAdd(loggerAt("/dev/hidraw0", r.model));
         r.connect();
         r.sys.deliver();
         ASSERT_TRUE(pumpUntil([&] {
             const std::lock_guard lock(r.sys.mutex);
             return r.sys.events.empty();
         })) << "the monitor read the event";
         ASSERT_TRUE(pumpUntil([&] { return r.link.state().UsbLoggerPresent; }));
         flushEvents();
         EXPECT_EQ(r.events, std::vector<std::string>{"plugged 1781:07D0"});
         ASSERT_EQ(r.handles.size(), 1u);
         EXPECT_EQ(r.hid.GetHandle(0x1781, 0x07D0), r.handles[0]);
         ASSERT_TRUE(r.drain());
         EXPECT_EQ(r.sys.writes().size(), 13u) << "one standard poll, each question once";
         EXPECT_EQ(r.sys.opensOf("/dev/hidraw0"), 2) << "opened once: one write and one read handle";
     }},
    {"a report of a closed opening",
     [](Rig& r) {
         r.sys.attach(loggerAt("/dev/hidraw0", r.model));
         ASSERT_TRUE(r.connectAndPoll());
         const HidHandle h = r.handles[0];
         // From here a report stays in the backend after it is told, which is the state this case
         // needs when the opening ends.
         r.linkReads = false;
         const int read = r.reportsRead;
         r.sys.send("/dev/hidraw0", r.model->memoryBlock(9));
         ASSERT_TRUE(pumpUntil([&] { return r.reportsRead > read; })) << "told ready, not yet read";
         r.sys.failNextRead("/dev/hidraw0"); // the opening ends; the device stays plugged in
         ASSERT_TRUE(pumpUntil([&] { return r.sys.openHandles() == 0; }));
         // The same handle is used for the new opening. Two opens belong to connectAndPoll and two
         // to this call, which makes 4.
         r.hid.SetReadNotify(h, true); // opened again
         EXPECT_EQ(r.sys.opensOf("/dev/hidraw0"), 4);
         HidBuffer report{};
         EXPECT_FALSE(r.hid.Read(h, report)) << "the report of the closed opening is gone";
         // Block 10 after block 9: the payload tells which opening a report belongs to. The count
         // stood at read + 1 after the first report, so read + 2 means the second one has been
         // told.
         r.sys.send("/dev/hidraw0", r.model->memoryBlock(10));
         ASSERT_TRUE(pumpUntil([&] { return r.reportsRead > read + 1; }));
         ASSERT_TRUE(r.hid.Read(h, report));
         const auto block10 = r.model->memoryBlock(10);
         EXPECT_TRUE(std::equal(block10.begin(), block10.end(), report.begin() + 1)) << "the new opening's report";
         EXPECT_FALSE(r.hid.Read(h, report));
     }},
    {"round trip with 64-byte reads",
     [](Rig& r) {
         r.sys.attach(loggerAt("/dev/hidraw0", r.model));
         ASSERT_TRUE(r.connectAndPoll());
         EXPECT_TRUE(r.infoMatchesModel());
         const auto writes = r.sys.writes();
         // 13 is four information questions, the set-clock question and memory blocks 0 to 7. Each
         // goes out as 65 bytes: the report ID and 64 bytes of payload.
         ASSERT_EQ(writes.size(), 13u) << "the standard poll, each question once";
         for (const StandInSystem::Write& w : writes) {
             EXPECT_EQ(w.bytes.size(), 65u);
             EXPECT_EQ(w.bytes[0], 0) << "unnumbered reports go behind report ID 0";
         }
         EXPECT_EQ(writes[0].bytes[1], 250);
     }},
    {"round trip with 65-byte reads",
     [](Rig& r) {
         Script logger = loggerAt("/dev/hidraw0", r.model);
         // Reads now bring the report ID in front, 65 bytes instead of 64; the link has to end up
         // with the same data either way.
         logger.numberedReads = true;
         r.sys.attach(logger);
         ASSERT_TRUE(r.connectAndPoll());
         EXPECT_TRUE(r.infoMatchesModel());
         const auto block = r.model->memoryBlock(3);
         EXPECT_TRUE(std::equal(block.begin(), block.end(), r.link.state().MemoryImage.begin() + 3 * 64));
     }},
    {"open refused with EACCES, then allowed",
     [](Rig& r) {
         Script logger = loggerAt("/dev/hidraw0", r.model);
         logger.refusedOpens = 3; // udev has not yet applied the rule to the new node
         r.sys.attach(logger);
         r.connect();
         // opensOf counts openings that succeeded: the three refused ones are not in the 2, which
         // is one write and one read handle.
         ASSERT_TRUE(pumpUntil([&] { return r.sys.opensOf("/dev/hidraw0") == 2; }))
             << "the opening is tried again while the node is not yet the user's";
         EXPECT_FALSE(r.hid.OpenResult(r.handles[0]).failed());
         r.link.queue().clear();
         r.link.AddStandardQuestions();
         ASSERT_TRUE(r.drain());
         EXPECT_TRUE(r.infoMatchesModel());
         EXPECT_TRUE(r.link.state().UsbOpenFailure.isEmpty());
     }},
    {"open refused for ever",
     [](Rig& r) {
         Script logger = loggerAt("/dev/hidraw4", r.model);
         logger.refusedOpens = -1;
         r.sys.attach(logger);
         r.connect();
         ASSERT_TRUE(pumpUntil([&] { return r.link.state().UsbLoggerPresent; }));
         r.link.startDownload(QStringLiteral("/nowhere/x.CSV"), false);
         // By the time this call returns, the queue is empty, the reason stands in the link's
         // state and downloadFailed has been told once, with the same text behind a prefix. No
         // events are run before the checks.
         r.link.AskNextQuestion();
         const HidOpenResult result = r.hid.OpenResult(r.handles[0]);
         EXPECT_EQ(result.path, "/dev/hidraw4");
         EXPECT_EQ(result.error, EACCES);
         EXPECT_TRUE(result.detail.contains("Permission denied")) << result.detail.toStdString();
         const QString said = "The USB logger at /dev/hidraw4 cannot be opened: permission denied. "
                              "Install the udev rule (see README) and plug it in again.";
         EXPECT_EQ(r.link.state().UsbOpenFailure, said);
         EXPECT_TRUE(r.link.queue().isEmpty()) << "questions nobody can answer are not kept";
         EXPECT_EQ(r.failures, QStringList{"Download failed: " + said});
         EXPECT_EQ(r.sys.opensOf("/dev/hidraw4"), 0);
     }},
    {"unplug during a read",
     [](Rig& r) {
         r.sys.attach(loggerAt("/dev/hidraw0", r.model));
         ASSERT_TRUE(r.connectAndPoll());
         // Makes sure a read is blocked in the device when the removal arrives; otherwise the case
         // could pass without a read to interrupt.
         ASSERT_TRUE(pumpUntil([&] { return r.sys.readsWaiting() > 0; }));
         r.sys.queueRemove("/dev/hidraw0");
         r.sys.deliver();
         ASSERT_TRUE(pumpUntil([&] { return !r.link.state().UsbLoggerPresent; }));
         const int read = r.reportsRead;
         r.sys.send("/dev/hidraw0", r.model->memoryBlock(9));
         // Both a late report and a new question are tried on the device that has gone; neither
         // may raise the count taken above.
         r.link.AskNextQuestion();
         flushEvents();
         EXPECT_EQ(std::count(r.events.begin(), r.events.end(), "unplugged 1781:07D0"), 1);
         EXPECT_EQ(r.reportsRead, read) << "nothing is read after the unplug";
         HidBuffer report{};
         EXPECT_FALSE(r.hid.Read(r.handles[0], report));
         EXPECT_TRUE(pumpUntil([&] { return r.sys.openHandles() == 0; })) << "both handles go with the device";
     }},
    {"a device number reused within one batch",
     [](Rig& r) {
         r.sys.attach(loggerAt("/dev/hidraw0", r.model));
         ASSERT_TRUE(r.connectAndPoll());
         // Both events are queued before deliver, so the monitor meets them together. The node is
         // the same in both, so the removal must be handled first and the new device told apart
         // from the old by more than its path.
         r.sys.queueRemove("/dev/hidraw0");
         r.sys.queueAdd(keyboardAt("/dev/hidraw0")); // the kernel gives the number out again
         r.sys.deliver();
         ASSERT_TRUE(pumpUntil([&] { return r.events.size() == 3; }));
         EXPECT_EQ(r.events, (std::vector<std::string>{"plugged 1781:07D0", "unplugged 1781:07D0",
                                                        "plugged 046D:C31C"}));
         EXPECT_FALSE(r.link.state().UsbLoggerPresent);
         EXPECT_NE(r.handles[1], r.handles[0]) << "a new device gets a handle of its own";
         EXPECT_EQ(r.hid.GetHandle(0x1781, 0x07D0), 0u);
     }},
    {"two loggers",
     [](Rig& r) {
         // Generated from other values, so that an answer from this logger can be told from one of
         // r.model.
         auto other = std::make_shared<LoggerModel>(LoggerModel::generate({7, 3, 24}));
         r.sys.attach(loggerAt("/dev/hidraw0", other, 0x04D8, 0xF027));
         r.sys.attach(loggerAt("/dev/hidraw1", r.model));
         ASSERT_TRUE(r.connectAndPoll());
         EXPECT_EQ(r.link.UsbVendorId, 0x1781u) << "the last one plugged is asked";
         // The first one, opened before the second was seen, reports while a question is
         // out: not the question's answer.
         r.sys.holdWrites();
         // The writes are held, so the asked logger cannot have answered: the report counted below
         // is the other one's.
         r.link.AddStandardQuestions();
         r.link.AskNextQuestion();
         const int read = r.reportsRead;
         r.sys.send("/dev/hidraw0", other->informationAnswer(0));
         ASSERT_TRUE(pumpUntil([&] { return r.reportsRead > read; }));
         r.sys.releaseWrites();
         ASSERT_TRUE(r.drain());
         EXPECT_TRUE(r.infoMatchesModel());
         for (const StandInSystem::Write& w : r.sys.writes())
             EXPECT_EQ(w.node, "/dev/hidraw1");
         r.sys.queueRemove("/dev/hidraw0");
         r.sys.deliver();
         ASSERT_TRUE(pumpUntil([&] { return r.events.size() == 3; }));
         EXPECT_TRUE(r.link.state().UsbLoggerPresent) << "the other logger went, not this one";
     }},
    {"disconnect with reports in flight",
     [](Rig& r) {
         r.sys.attach(loggerAt("/dev/hidraw0", r.model));
         ASSERT_TRUE(r.connectAndPoll());
         const int read = r.reportsRead;
         for (int i = 0; i < 20; ++i)
             r.sys.send("/dev/hidraw0", r.model->memoryBlock(i));
         // Waits for the first of the twenty reports only, so the disconnect comes while others
         // may still be under way.
         ASSERT_TRUE(pumpUntil([&] { return r.reportsRead > read; }));
         r.hid.Disconnect();
         const int atDisconnect = r.reportsRead;
         flushEvents();
         EXPECT_EQ(r.reportsRead, atDisconnect) << "no report is told after the disconnect";
     }},
    {"a slow write",
     [](Rig& r) {
         r.sys.attach(loggerAt("/dev/hidraw0", r.model));
         ASSERT_TRUE(r.connectAndPoll());
         r.sys.holdWrites(); // the logger takes no output report
         const size_t before = r.sys.writes().size();
         HidBuffer question{};
         // Byte 2 numbers the three questions: 0 is held inside the write, 1 waits behind it, and
         // 2 takes the place of 1. So two writes are added, and the last one carries 2.
         question[1] = 250;
         r.hid.WriteEx(0x1781, 0x07D0, question);
         ASSERT_TRUE(pumpUntil([&] { return r.sys.heldWrites() == 1; })) << "the caller did not wait for it";
         question[2] = 1;
         r.hid.WriteEx(0x1781, 0x07D0, question);
         question[2] = 2;
         r.hid.WriteEx(0x1781, 0x07D0, question);
         r.sys.releaseWrites();
         ASSERT_TRUE(pumpUntil([&] { return r.sys.writes().size() == before + 2; }));
         const auto writes = r.sys.writes();
         ASSERT_EQ(writes.size(), before + 2) << "the newest question waiting wins";
         EXPECT_EQ(writes.back().bytes[2], 2);
         // A write hanging at the disconnect: the disconnect does not wait for it, and the
         // handle is closed once the write returns.
         r.sys.holdWrites();
         r.hid.WriteEx(0x1781, 0x07D0, question);
         ASSERT_TRUE(pumpUntil([&] { return r.sys.heldWrites() == 1; }));
         r.hid.Disconnect();
         // The read handle is closed already; the one left belongs to the write that hangs. The
         // checks common to the cases wait until it is closed as well.
         EXPECT_EQ(r.sys.openHandles(), 1);
         r.sys.releaseWrites();
     }},
    {"a read interrupted once",
     [](Rig& r) {
         Script logger = loggerAt("/dev/hidraw0", r.model);
         // An interrupted read is to be tried again, not taken as the end of the opening; a
         // reopening would show as more than two opens.
         logger.interruptedReads = 1;
         r.sys.attach(logger);
         ASSERT_TRUE(r.connectAndPoll());
         EXPECT_TRUE(r.infoMatchesModel());
         EXPECT_EQ(r.sys.opensOf("/dev/hidraw0"), 2) << "the device stays open: one write and one read handle";
     }},
    {"a write that fails",
     [](Rig& r) {
         Script logger = loggerAt("/dev/hidraw0", r.model);
         logger.failWrites = true;
         r.sys.attach(logger);
         r.connect();
         ASSERT_TRUE(pumpUntil([&] { return r.link.state().UsbLoggerPresent; }));
         // qInstallMessageHandler takes a plain function pointer, so the lambda cannot capture; a
         // static can be used without that. It is set to 0 in a statement of its own because an
         // initialiser would not run again if the test is repeated.
         static int warnings;
         warnings = 0;
         const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&,
                                                                     const QString& text) {
             if (type == QtWarningMsg && text.startsWith("USB: writing to /dev/hidraw0 failed"))
                 ++warnings;
         });
         for (int i = 0; i < 3; ++i) {
             r.link.AskNextQuestion();
             // Failed writes are recorded too. Waiting for each one keeps a later question from
             // replacing one that has not been written yet.
             const size_t sent = size_t(i + 1);
             ASSERT_TRUE(pumpUntil([&] { return r.sys.writes().size() == sent; }));
         }
         qInstallMessageHandler(previous);
         EXPECT_EQ(warnings, 1) << "told once, not at every question";
         EXPECT_EQ(r.link.queue().size(), 13) << "like a lost answer: the question stays to be asked again";
     }},
    {"a monitor that loses a batch",
     [](Rig& r) {
         r.connect();
         r.sys.queueAdd(loggerAt("/dev/hidraw2", r.model));
         // The queued event is lost with the failure, so the plug can reach the link only through
         // a new listing.
         r.sys.failMonitorOnce();
         ASSERT_TRUE(pumpUntil([&] { return r.link.state().UsbLoggerPresent; }))
             << "the devices are listed again after the monitor's failure";
         EXPECT_EQ(r.events, std::vector<std::string>{"plugged 1781:07D0"});
         // Lost again: the logger went and a keyboard took its node.
         r.sys.queueRemove("/dev/hidraw2");
         // The node and the number of devices are the same as before the loss, so a new listing
         // compared by node alone would miss the exchange.
         r.sys.queueAdd(keyboardAt("/dev/hidraw2"));
         r.sys.failMonitorOnce();
         ASSERT_TRUE(pumpUntil([&] { return r.events.size() == 3; }));
         EXPECT_EQ(r.events, (std::vector<std::string>{"plugged 1781:07D0", "unplugged 1781:07D0",
                                                        "plugged 046D:C31C"}));
         EXPECT_FALSE(r.link.state().UsbLoggerPresent);
     }},
};

}

TEST(HidapiStandIns, ScriptedCases)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        {
            // The inner scope ends the Rig, with its link and backend, before the next case's Rig
            // resets the shared system.
            Rig rig;
            c.run(rig);
            // Some cases have disconnected already, so a second Disconnect has to do no harm. The
            // checks below look at the backend while it is disconnected but still exists.
            rig.hid.Disconnect();
            // Rules for every case. A writer thread closes its handle once its write returns.
            EXPECT_TRUE(pumpUntil([&] { return rig.sys.openHandles() == 0; })) << "a handle was left open";
            // Closing a hidapi handle twice, or using it after its close, would touch freed
            // memory, so each handle ever opened is checked, not just the number still open.
            for (const StandInSystem::Handle& h : rig.sys.handles()) {
                EXPECT_EQ(h.closes, 1) << h.node << " handle " << h.id;
                EXPECT_EQ(h.callsAfterClose, 0) << h.node << " handle " << h.id;
                // Reads block until a report comes; on the window's thread they would stop the
                // event loop.
                for (const std::thread::id& t : h.readThreads)
                    EXPECT_NE(t, rig.sys.mainThread) << "a read on the window's thread";
            }
            for (const StandInSystem::Write& w : rig.sys.writes())
                EXPECT_NE(w.thread, rig.sys.mainThread) << "a write on the window's thread";
            EXPECT_EQ(rig.sys.udevObjectsAlive, 0) << "udev objects not released";
            EXPECT_EQ(rig.sys.initCalls, rig.sys.exitCalls);
        }
        // An ASSERT inside a case returns from its lambda alone, so the loop has to look for the
        // failure itself to stop.
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

// A whole USB download over the stand-ins, as the window makes it: every report written goes
// to the simulated logger's model, whose answer comes back as an input report; the answers
// drain the queue and the download file is written.
TEST(HidapiStandIns, UsbDownloadEndToEnd)
{
    Rig r;
    r.sys.attach(loggerAt("/dev/hidraw0", r.model));
    ASSERT_TRUE(r.connectAndPoll());
    QTemporaryDir folder;
    const QString path = folder.filePath("usb.CSV");
    EditorRows rows;
    std::optional<DownloadFileWriter::Result> written;
    // Set after the poll has drained, so the callback belongs to the download. written stays empty
    // if the queue never drains, which the check below tells from a file that failed.
    r.link.queueDrained = [&] { written = DownloadCompletion::finish(r.link, rows, ViewSettings{}); };
    const int blocks = r.link.startDownload(path, false);
    ASSERT_TRUE(r.drain());
    ASSERT_TRUE(written && written->ok) << (written ? written->message.toStdString() : "not written");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const LoggerModel downloaded = LoggerModel::fromDownloadText(file.readAll());
    // Logged data starts at byte 512, which is block 8. With the position at 640, (640 - 512) / 64
    // = 2 and lastBlock = 2 + 1 + 8 = 11, one past the block the position is in; blocks 8 to 11
    // make 4.
    const int lastBlock = (r.model->memoryPosition() - 512) / 64 + 1 + 8;
    EXPECT_EQ(blocks, lastBlock - 8 + 1);
    for (int b = 8; b <= lastBlock; ++b)
        ASSERT_EQ(downloaded.memoryBlock(b), r.model->memoryBlock(b)) << "block " << b;
    // Compares one word per port, 8 bytes apart: port 1 at offset 16, port 30 at 248.
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(downloaded.infoWord(16 + 8 * i), r.model->infoWord(16 + 8 * i)) << "port " << i + 1;
    // The poll, the blocks, and the information question before and after them, each written
    // once; an answer equal to the one before may be a copy of it: that question is asked again.
    std::vector<LoggerModel::Payload> answers;
    for (int i = 0; i < 4; ++i)
        answers.push_back(r.model->informationAnswer(i));
    // An empty payload keeps the place of the set-clock answer at index 4. The comparisons with
    // it, k = 4 and k = 5, are left out below, since its real contents are not in the list.
    answers.push_back({}); // the set-clock answer, unlike its neighbours
    for (int b = 0; b <= lastBlock; ++b) {
        // Blocks 0 to 7 belong to the poll; the download starts with its information question,
        // then block 8.
        if (b == 8)
            answers.push_back(r.model->informationAnswer(0));
        answers.push_back(r.model->memoryBlock(b));
    }
    answers.push_back(r.model->informationAnswer(0));
    size_t repeated = 0;
    // Counts equal neighbours in the order asked: two adjacent blocks with the same bytes, for
    // example, add one write.
    for (size_t k = 1; k < answers.size(); ++k)
        repeated += answers[k] == answers[k - 1] && k != 4 && k != 5 ? 1 : 0;
    // With 4 blocks and no equal neighbours this is 13 + 4 + 2 = 19 writes.
    EXPECT_EQ(r.sys.writes().size(), size_t(13 + blocks + 2) + repeated) << "each question written once, or twice";
    r.hid.Disconnect();
    EXPECT_TRUE(pumpUntil([&] { return r.sys.openHandles() == 0; }));
}

// `orva ports` tries to open each logger it finds and says how it went.
TEST(HidapiStandIns, PortsListSaysWhetherEachLoggerOpens)
{
    // No Rig is used here, so the shared system is reset by hand.
    StandInSystem& sys = StandInSystem::get();
    sys.reset();
    auto model = std::make_shared<LoggerModel>(LoggerModel::generate({}));
    Script refused = loggerAt("/dev/hidraw3", model);
    refused.refusedOpens = -1;
    sys.attach(refused);
    sys.attach(keyboardAt("/dev/hidraw4"));
    sys.attach(loggerAt("/dev/hidraw5", model, 0x04D8, 0xF027));
    HidapiLibrary hid;
    // One line per logger in the order attached; the keyboard between them gives none. A refused
    // logger's line carries the reason, an opened one its node.
    EXPECT_EQ(UsbLoggerList::lines(hid, 50),
              QStringList({"1781:07D0: The USB logger at /dev/hidraw3 cannot be opened: permission denied. "
                           "Install the udev rule (see README) and plug it in again.",
                           "04D8:F027 at /dev/hidraw5: opened"}));
    EXPECT_EQ(sys.opensOf("/dev/hidraw4"), 0) << "only loggers are tried";
    EXPECT_TRUE(pumpUntil([&] { return sys.openHandles() == 0; }));
}
