/*
 * Plays a logger to whoever opens the slave side of a pseudo-terminal. After open() has succeeded,
 * the loop in run() does everything in turn: received() cuts requests out of the incoming bytes,
 * serve() gets the model's answer and applies the faults, and the answer goes out at once or waits
 * in scheduled for a later pass. The counts also steer the run: answers plus dropped ones trigger
 * the cut, the silence and the restart.
 */
#include "PtyLogger.h"

#include "link/Packets.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {
constexpr int kRequestSize = 8;
constexpr auto kPollSlice = std::chrono::milliseconds(50);
// Give a PC that has just opened the port time to set it up before announcing.
constexpr auto kAnnounceAfterOpen = std::chrono::milliseconds(100);

QByteArray frame(int high, int low, const QByteArray& data) { return Packets::serialAnswer(high, low, data); }
}

PtyLogger::PtyLogger(LoggerModel model, const SimOptions& simOptions)
    : logger(std::move(model)), options(simOptions), dice(simOptions.seed)
{
}

PtyLogger::~PtyLogger()
{
    if (master >= 0)
        ::close(master);
}

bool PtyLogger::open(QString* error)
{
    int slave = -1;
    char name[256] = {};
    termios raw{};
    cfmakeraw(&raw);
    cfsetspeed(&raw, B9600);
    if (openpty(&master, &slave, name, &raw, nullptr) != 0) {
        *error = QString::fromLocal8Bit(strerror(errno));
        master = -1;
        return false;
    }
    // The slave is the PC's: with no one holding it open the master sees a hang-up, which
    // tells when a PC is listening.
    ::close(slave);
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    path = QString::fromLocal8Bit(name);
    return true;
}

// Announcements, duplicates and unasked answers do not count. With cutAfter 3, two answers and one
// drop leave the next request unheard, while announcements go on; silent() stops those too.
bool PtyLogger::deaf() const
{
    const int after = options.faults.cutAfter;
    return after > 0 && counts.answers + counts.dropped >= after;
}

bool PtyLogger::silent() const
{
    const int after = options.faults.silentAfter;
    return after > 0 && counts.answers + counts.dropped >= after;
}

void PtyLogger::restartWhenDue()
{
    const int after = options.faults.restartAfter;
    // Restarts once only, before the next answer is made: with restartAfter 5, the request after
    // the fifth counted answer already meets the restarted model.
    if (after > 0 && counts.restarts == 0 && counts.answers + counts.dropped >= after) {
        logger.restart();
        ++counts.restarts;
    }
}

PtyLogger::Clock::duration PtyLogger::byteTime() const
{
    if (options.paceBaud <= 0)
        return Clock::duration::zero();
    // A byte takes ten bits with its start and stop bit: about 1.04 ms at 9600 baud, so a 71-byte
    // answer takes about 74 ms.
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(10.0 / options.paceBaud));
}

void PtyLogger::waitUntil(Clock::time_point t) const
{
    if (t > Clock::now())
        std::this_thread::sleep_until(t);
}

void PtyLogger::run(const std::atomic<bool>& stop)
{
    while (!stop) {
        pollfd p{master, POLLIN, 0};
        const int ready = poll(&p, 1, pollTimeoutMs());
        if (ready < 0 && errno != EINTR)
            return;
        // poll() returns at once while the hang-up lasts, hence the sleep. Clearing both queues
        // keeps the next PC to open the port from getting answers to its predecessor's requests.
        if (p.revents & POLLHUP) {
            peerPresent = false;
            pending.clear();
            scheduled.clear();
            std::this_thread::sleep_for(kPollSlice);
            continue;
        }
        if (!peerPresent) {
            peerPresent = true;
            // Backdates the last activity so that the quiet time is nearly over: with announceMs
            // 3000 it lies 2900 ms back, and a quiet line gets its first announcement about 100 ms
            // from now.
            lastActivity = Clock::now() - std::chrono::milliseconds(options.announceMs) + kAnnounceAfterOpen;
        }
        if (p.revents & POLLIN) {
            char bytes[512];
            const ssize_t n = ::read(master, bytes, sizeof bytes);
            if (n > 0)
                received(bytes, int(n));
        }
        sendDueAnswers();
        if (silent())
            continue;
        if (options.announceMs > 0
            && Clock::now() - lastActivity > std::chrono::milliseconds(options.announceMs))
            announce();
        if (options.faults.unasked > 0
            && Clock::now() - lastUnasked > std::chrono::milliseconds(options.faults.unasked))
            sendUnasked();
    }
}

int PtyLogger::pollTimeoutMs() const
{
    if (scheduled.empty())
        return int(kPollSlice.count());
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(scheduled.front().due - Clock::now());
    // With 120 ms left this gives 50, with 20 ms left 20, and for an overdue answer 0.
    return int(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, kPollSlice.count()));
}

void PtyLogger::sendDueAnswers()
{
    // Only the front is looked at, so answers leave in the order of their requests, even when one
    // behind a late answer is due.
    while (!scheduled.empty() && scheduled.front().due <= Clock::now()) {
        const QByteArray bytes = scheduled.front().bytes;
        scheduled.pop_front();
        transmit(bytes);
    }
}

void PtyLogger::received(const char* bytes, int size)
{
    pending.append(bytes, size);
    // Requests start with 1, 3 and check with their CRC; anything else is line noise.
    while (pending.size() >= kRequestSize) {
        const QByteArray candidate = pending.left(kRequestSize);
        if (candidate[0] == 1 && candidate[1] == 3 && Packets::CalcCrc(candidate) == 0) {
            pending.remove(0, kRequestSize);
            serve(candidate);
        } else {
            // Drops a single byte, since a request may start at the next one: after one noise
            // byte, the second try finds the request. Fewer than eight bytes wait for the next
            // read.
            pending.remove(0, 1);
        }
    }
}

QByteArray PtyLogger::answerFor(const QByteArray& request)
{
    if (request.size() != kRequestSize || Packets::CalcCrc(request) != 0)
        return {};
    // The casts keep bytes from 128 up positive where char is signed. The parameter comes high
    // byte first, so 1 and 2 make 258.
    const int high = uint8_t(request[2]);
    const int low = uint8_t(request[3]);
    const int parameter = uint8_t(request[4]) * 256 + uint8_t(request[5]);
    const std::optional<QByteArray> data = logger.answerSerial(high, low, parameter);
    return data ? frame(high, low, *data) : QByteArray();
}

void PtyLogger::serve(const QByteArray& request)
{
    ++counts.requests;
    if (deaf() || silent()) {
        ++counts.unheard;
        return;
    }
    restartWhenDue();
    // The request took its own time on the wire before the logger could see all of it.
    const Clock::time_point heard = Clock::now() + kRequestSize * byteTime();
    QByteArray answer = answerFor(request);
    lastActivity = Clock::now();
    if (answer.isEmpty())
        return;
    // Every question is answered its delay after it was heard, whatever came in meanwhile.
    const SimFaults& faults = options.faults;
    Clock::time_point due = heard + std::chrono::milliseconds(faults.delay);
    if (dice.oneIn(faults.drop)) {
        ++counts.dropped;
        return;
    }
    const bool late = dice.oneIn(faults.late);
    if (late) {
        due += std::chrono::milliseconds(SimFaults::kLateMs);
        ++counts.late;
    }
    if (dice.oneIn(faults.bitErrors)) {
        const uint32_t bit = dice.below(uint32_t(answer.size() * 8));
        // Bit 13, for example, is bit 5 of byte 1. The frame is already built, so its check bytes
        // are not adjusted, and a duplicate carries the same damage.
        answer[int(bit / 8)] = char(answer[int(bit / 8)] ^ (1 << (bit % 8)));
        ++counts.corrupted;
    }
    QByteArray bytes;
    if (dice.oneIn(faults.falseStart)) {
        bytes = QByteArray::fromHex("010310"); // 1, 3 and a count that no answer has
        ++counts.falseStarts;
    }
    bytes += answer;
    ++counts.answers;
    if (dice.oneIn(faults.duplicate)) {
        bytes += answer;
        ++counts.duplicated;
    }
    // Sends at once only with an empty queue, or this answer would overtake earlier ones. Queued
    // answers leave the loop free to read further requests meanwhile.
    if (faults.delay == 0 && !late && scheduled.empty()) {
        waitUntil(heard);
        transmit(bytes);
        return;
    }
    scheduled.push_back({due, bytes});
}

void PtyLogger::sendUnasked()
{
    ++counts.unasked;
    lastUnasked = Clock::now();
    const LoggerModel::Payload info = logger.informationAnswer(0);
    transmit(frame(250, 0, QByteArray(reinterpret_cast<const char*>(info.data()), int(info.size()))));
}

// transmit() renews lastActivity, so the next announcement waits a full quiet period after the
// last block.
void PtyLogger::announce()
{
    ++counts.announcements;
    for (int index = 0; index < LoggerProtocol::kSerialInfoBlocks; ++index) {
        const LoggerModel::Payload info = logger.informationAnswer(index);
        transmit(frame(LoggerProtocol::kInfoHigh, index, QByteArray(reinterpret_cast<const char*>(info.data()), int(info.size()))));
    }
}

void PtyLogger::transmit(QByteArray bytes)
{
    const Clock::duration perByte = byteTime();
    if (perByte == Clock::duration::zero()) {
        writeAll(bytes.constData(), int(bytes.size()));
    } else {
        // Each byte leaves when the one before it has had its time on the wire.
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < bytes.size(); ++i) {
            // Timed from the start of the frame, not from the byte before, so that late wake-ups
            // do not add up.
            waitUntil(start + i * perByte);
            writeAll(bytes.constData() + i, 1);
        }
        waitUntil(start + int(bytes.size()) * perByte);
    }
    lastActivity = Clock::now();
}

void PtyLogger::writeAll(const char* bytes, int size)
{
    while (size > 0) {
        const ssize_t n = ::write(master, bytes, size_t(size));
        if (n > 0) {
            bytes += n;
            size -= int(n);
        } else if (n < 0 && errno == EAGAIN) {
            // The master is non-blocking and its buffer is full: the reader gets up to a second to
            // make room.
            pollfd p{master, POLLOUT, 0};
            if (poll(&p, 1, 1000) <= 0 || (p.revents & (POLLHUP | POLLERR)))
                return; // nobody reads: the rest is lost, as on a dead line
        } else if (!(n < 0 && errno == EINTR)) {
            return;
        }
    }
}
