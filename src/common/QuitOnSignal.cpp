#include "QuitOnSignal.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <array>
#include <utility>
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The handler can reach nothing but these: the socket pair's ends ([0] written by the
// handler, [1] read on the main thread) and what each signal did before.
int socketPair[2] = {-1, -1};
constexpr std::array<int, 3> kSignals = {SIGTERM, SIGINT, SIGHUP};
std::array<struct sigaction, kSignals.size()> before{};
std::array<bool, kSignals.size()> installed{};

extern "C" void onSignal(int number)
{
    const int saved = errno;
    const char byte = char(number);
    [[maybe_unused]] const ssize_t written = ::write(socketPair[0], &byte, 1);
    errno = saved;
}

}

QuitOnSignal::QuitOnSignal(QObject* parent) : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, socketPair) != 0)
        return; // the signals keep their default: they end the program as before
    notifier = new QSocketNotifier(socketPair[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] { readSignal(); });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Back to the default after the first: a second signal ends a shutdown that hangs.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (size_t i = 0; i < kSignals.size(); ++i) {
        if (sigaction(kSignals[i], nullptr, &before[i]) != 0 || before[i].sa_handler == SIG_IGN)
            continue;
        installed[i] = sigaction(kSignals[i], &action, nullptr) == 0;
    }
}

QuitOnSignal::~QuitOnSignal()
{
    for (size_t i = 0; i < kSignals.size(); ++i)
        if (std::exchange(installed[i], false))
            sigaction(kSignals[i], &before[i], nullptr);
    delete notifier;
    for (int& end : socketPair) {
        if (end >= 0)
            ::close(end);
        end = -1;
    }
}

void QuitOnSignal::readSignal()
{
    char byte = 0;
    if (::read(socketPair[1], &byte, 1) != 1 || signalNumber != 0)
        return;
    signalNumber = byte;
    QCoreApplication::exit(exitCodeFor(signalNumber));
}
