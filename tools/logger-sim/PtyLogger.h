#pragma once
#include "SimOptions.h"
#include "sim/FaultDice.h"
#include "sim/LoggerModel.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <chrono>
#include <deque>

// The logger model on the master side of a pseudo-terminal, speaking the serial frames:
// 8-byte read requests in, 71-byte answers for information and memory blocks and 13-byte
// answers for commands out. It can pace its bytes at a baud rate, announce itself with
// unasked information answers when the line has been quiet (which is how a PC scanning its
// ports finds it), and make the faults of SimFaults: late, lost, corrupted, duplicated and
// unasked answers, false frame starts, a cut line, a logger that falls silent and one that
// restarts.
class PtyLogger {
public:
    struct Stats {
        int requests = 0;
        int answers = 0;
        int dropped = 0;
        int corrupted = 0;
        int announcements = 0;
        int duplicated = 0;
        int falseStarts = 0;
        int unasked = 0;
        int unheard = 0; // requests after the line was cut or the logger fell silent
        int late = 0;
        int restarts = 0;
    };

    PtyLogger(LoggerModel model, const SimOptions& options);
    ~PtyLogger();

    bool open(QString* error);
    QString slavePath() const { return path; }
    // Serves until `stop` is set.
    void run(const std::atomic<bool>& stop);
    const Stats& stats() const { return counts; }

    // The answer frame to one request frame, or empty when it gets none (bad CRC, unknown
    // address).
    QByteArray answerFor(const QByteArray& request);

private:
    using Clock = std::chrono::steady_clock;

    void received(const char* bytes, int size);
    void serve(const QByteArray& request);
    void announce();
    void sendUnasked();
    void sendDueAnswers();
    int pollTimeoutMs() const;
    // After cut-after or silent-after answers.
    bool deaf() const;
    bool silent() const;
    void restartWhenDue();
    void transmit(QByteArray frame);
    void writeAll(const char* bytes, int size);
    void waitUntil(Clock::time_point t) const;
    Clock::duration byteTime() const;

    LoggerModel logger;
    SimOptions options;
    int master = -1;
    QString path;
    QByteArray pending; // request bytes not yet framed
    struct Scheduled {
        Clock::time_point due;
        QByteArray bytes;
    };
    std::deque<Scheduled> scheduled; // answers waiting for their time
    Clock::time_point lastActivity;
    Clock::time_point lastUnasked;
    bool peerPresent = false;
    FaultDice dice;
    Stats counts;
};
