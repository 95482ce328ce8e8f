// Feeds arbitrary bytes to the USB side of the link: raw hidapi reads converted into input
// reports and handed to OnRead, and name blocks written into the logger from any texts.
#include "FuzzInput.h"
#include "link/LoggerLink.h"
#include "link/hid/HidapiLibrary.h"
#include "support/LinkFakes.h"

#include <QString>
#include <cstdint>
#include <cstdlib>

namespace {


constexpr HidHandle kLogger = 1;

void writeNameBlock(LoggerLink& link, FakeHid& hid, FuzzInput& in)
{
    const int block = int(int8_t(in.byte())) % 10; // also outside 0..7
    std::array<QString, 4> texts;
    for (QString& t : texts)
        t = QString::fromUtf8(in.bytes(in.byte() % 20));
    const size_t before = hid.written.size();
    link.SendNameBlock(block, texts);
    if (block < 0 || block >= 8) {
        if (hid.written.size() != before)
            std::abort(); // only the eight header blocks hold names
        return;
    }
    if (hid.written.size() != before + 1 || hid.written.back()[2] != block)
        std::abort();
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ManualClock clock(QDateTime(QDate(2018, 5, 31), QTime(12, 0), Qt::UTC));
    FakeHid hid;
    hid.devices[kLogger] = LoggerProtocol::kUsbIds[0];
    LoggerLink link(clock, &hid, nullptr);
    link.liveViewShown = [] { return true; };
    link.ConnectHid();
    link.OnPlugged(kLogger);
    FuzzInput in{data, size};
    while (in.more()) {
        switch (in.byte() % 4) {
        case 0: { // one read of hidapi, any length, as the report reader converts it
            const QByteArray raw = in.bytes(in.byte() % 80);
            hid.reports.push_back(
                HidapiLibrary::toInputBuffer(reinterpret_cast<const uint8_t*>(raw.constData()), int(raw.size()) - int(in.byte() % 3)));
            link.OnRead(kLogger);
            break;
        }
        case 1:
            writeNameBlock(link, hid, in);
            break;
        case 2:
            if (link.queue().size() < 100)
                link.AddStandardQuestions();
            break;
        case 3:
            clock.advanceMs(in.byte() * 20);
            if (link.questionDue())
                link.AskNextQuestion();
            break;
        }
    }
    return 0;
}
