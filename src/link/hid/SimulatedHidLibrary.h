#pragma once
#include "HidLibrary.h"

#include "sim/FaultDice.h"
#include "sim/LoggerModel.h"
#include "sim/SimFaults.h"

#include <QElapsedTimer>
#include <QObject>
#include <deque>

// A logger on USB without hardware: the logger model behind the HID operations. Each
// question written gets one input report after a delay (a timer on the caller's thread);
// name-block writes change the model's memory and get no report. The device is attached
// when the library connects, and tests can pull it out and plug it in again. It makes the
// faults of SimFaults that a USB logger can make: delay, late, drop, duplicate, cut-after (it
// is unplugged), silent-after and restart-after. Bit errors and false starts belong to the serial line; an
// unasked report cannot be told from an answer, since reports carry no address: these are
// ignored.
class SimulatedHidLibrary : public HidLibrary {
public:
    static constexpr HidHandle kHandle = 1;

    explicit SimulatedHidLibrary(LoggerModel model = LoggerModel::generate({}),
                                 LoggerProtocol::UsbId id = LoggerProtocol::kUsbIds[0]);
    ~SimulatedHidLibrary() override;

    void setResponseDelay(int milliseconds) { responseDelayMs = milliseconds; }
    // How many simulated seconds pass per real second while the logger lives (0: it stays as
    // it started). Time is brought up to date at every question.
    void setSpeed(double simulatedSecondsPerSecond);
    // ORVA_SIM_SPEED, or 60 (a new record hour every minute) when unset or not a number >= 0.
    static double speedFromEnvironment();
    // A fault delay replaces the response delay.
    void setFaults(const SimFaults& faults);
    // Which answers the faults spoil: the same seed spoils the same answers.
    void setFaultSeed(uint32_t seed) { dice = FaultDice(seed); }
    LoggerModel& model() { return logger; }
    void plug();
    void unplug();
    // Reports written to the device so far, the name-block writes included.
    int reportsWritten() const { return writes; }
    // Answers lost to the drop fault, and answers sent twice, so far.
    int answersDropped() const { return dropped; }
    int answersDuplicated() const { return duplicated; }

    void Connect(Notifications notifications) override;
    void Disconnect() override;
    uint32_t GetVendorID(HidHandle handle) override;
    uint32_t GetProductID(HidHandle handle) override;
    HidHandle GetHandle(uint32_t vendorId, uint32_t productId) override;
    void SetReadNotify(HidHandle handle, bool enabled) override;
    bool Read(HidHandle handle, HidBuffer& report) override;
    void WriteEx(uint32_t vendorId, uint32_t productId, const HidBuffer& report) override;

private:
    void post(std::function<void()> call);
    void deliver(const LoggerModel::Payload& payload);
    void liveOn();
    void answer(const LoggerModel::Payload& payload);

    LoggerModel logger;
    uint32_t vendor;
    uint32_t product;
    int responseDelayMs = 1;
    bool connected = false;
    bool attached = true;
    bool readNotify = false;
    int writes = 0;
    double speed = 0;
    double simulatedSeconds = 0; // passed so far at that speed
    QElapsedTimer lived;
    int answered = 0; // questions answered or dropped
    bool restarted = false;
    int dropped = 0;
    int duplicated = 0;
    SimFaults faults;
    FaultDice dice{1};
    Notifications notify;
    std::deque<HidBuffer> pending;
    // Timers and posted notifications are owned by this object, so that none of them fires
    // after a disconnect (it is replaced) or after the library is gone.
    std::unique_ptr<QObject> context;
};
