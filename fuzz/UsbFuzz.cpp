// Feeds arbitrary bytes to the USB side of the link: raw hidapi reads converted into input
// reports and handed to OnRead, and name blocks written into the logger from any texts.
#include "FuzzInput.h"
#include "link/LoggerLink.h"
#include "link/hid/HidapiLibrary.h"
#include "support/LinkFakes.h"

#include "common/Cp1252.h"

#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstdlib>

namespace {


constexpr HidHandle kLogger = 1;

[[noreturn]] void wrong(const char* what)
{
    std::fprintf(stderr, "UsbFuzz: %s\n", what);
    std::abort();
}

// A name block goes out only while no question is queued, for the eight header blocks, and
// carries each slot's text cut or padded to ten characters.
void writeNameBlock(LoggerLink& link, FakeHid& hid, FuzzInput& in)
{
    const int block = int(int8_t(in.byte())) % 10; // also outside 0..7
    std::array<QString, 4> texts;
    for (QString& t : texts)
        t = QString::fromUtf8(in.bytes(in.byte() % 20));
    const size_t before = hid.written.size();
    const bool expected = block >= 0 && block < 8 && link.queue().isEmpty();
    const bool sent = link.SendNameBlock(block, texts);
    if (sent != expected || hid.written.size() != before + (sent ? 1 : 0))
        wrong("a name block was written when it should not be, or not when it should");
    if (!sent)
        return;
    const HidBuffer& report = hid.written.back();
    if (report[2] != block)
        wrong("the report names another block");
    for (size_t j = 0; j < 4; ++j) {
        const QByteArray name = Cp1252::encode(texts[j]).left(10).leftJustified(10, ' ');
        if (!std::equal(name.begin(), name.end(), report.begin() + qsizetype(16 * j + 3),
                        [](char a, uint8_t b) { return uint8_t(a) == b; }))
            wrong("a slot does not hold its name");
    }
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
