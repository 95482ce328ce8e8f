// Feeds arbitrary bytes to the logger link: serial receive chunks, whole frames for
// ProcessPacket and USB reports for OnRead, mixed with the commands that fill the queue.
#include "FuzzInput.h"
#include "link/LoggerLink.h"
#include "support/LinkFakes.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ManualClock clock(QDateTime(QDate(2018, 5, 31), QTime(12, 0), Qt::UTC)); // UTC: no time-zone look-ups
    // The tests' fakes: handle 1 and 2 are loggers with either ID pair, 0 is nothing.
    FakeHid hid;
    hid.devices[1] = LoggerProtocol::kUsbIds[1];
    hid.devices[2] = LoggerProtocol::kUsbIds[0];
    FakeSerial serial;
    LoggerLink link(clock, &hid, &serial);
    // Keep the queue bounded so that one input stays quick.
    link.queueDrained = [&] { link.DownloadPath.clear(); };
    link.liveViewShown = [] { return true; };
    FuzzInput in{data, size};
    while (in.more()) {
        const uint8_t op = in.byte();
        switch (op % 10) {
        case 0:
        case 1: { // a chunk on a serial port
            const int instance = in.byte() % 4;
            serial.deliver(instance, in.bytes(in.byte()));
            break;
        }
        case 2: // a frame straight to ProcessPacket
            link.ProcessPacket(in.bytes(in.byte()));
            break;
        case 3: { // a USB report
            HidBuffer report{};
            const QByteArray b = in.bytes(65);
            std::copy(b.begin(), b.end(), report.begin());
            hid.reports.push_back(report);
            link.OnRead(in.byte() % 3);
            break;
        }
        case 4:
            if (link.queue().size() < 1100)
                link.AddStandardQuestions();
            break;
        case 5: {
            link.state().InfoBytes[8] = in.byte();
            link.state().InfoBytes[9] = in.byte();
            if (link.queue().size() < 1100)
                link.startDownload(QStringLiteral("/nonexistent/fuzz.CSV"), op & 0x10);
            break;
        }
        case 6:
            if (op & 0x10)
                link.OnPlugged(in.byte() % 3);
            else
                link.OnUnplugged(in.byte() % 3);
            link.OnChanged();
            break;
        case 7:
            link.AskNextQuestion();
            break;
        case 8:
            link.reset();
            break;
        case 9:
            clock.advanceMs(in.byte() * 20);
            link.clearIdleSerialBuffer();
            if (link.questionDue())
                link.AskNextQuestion();
            break;
        }
    }
    return 0;
}
