/*
 * Opens a raw pseudo-terminal and exchanges bytes over its master side. The constructor reports
 * failure only through isOpen(), and read() keeps the Qt event loop running, so the other side can
 * work in the same process.
 */
#include "PseudoTerminal.h"

#include "PumpUntil.h"

#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

PseudoTerminal::PseudoTerminal()
{
    int slave = -1;
    char name[256] = {};
    termios raw{};
    cfmakeraw(&raw);
    if (openpty(&master, &slave, name, &raw, nullptr) != 0) {
        master = -1;
        return;
    }
    path = QString::fromLocal8Bit(name);
    ::close(slave);
    // Non-blocking, so that read() gets an error when nothing waits and goes back to pumping
    // events instead of hanging.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
}

PseudoTerminal::~PseudoTerminal()
{
    close();
}

void PseudoTerminal::close()
{
    if (master >= 0)
        ::close(master);
    master = -1;
}

void PseudoTerminal::write(const QByteArray& bytes)
{
    if (master >= 0 && ::write(master, bytes.constData(), size_t(bytes.size())) < 0)
        qWarning("pseudo-terminal write failed: %d", errno);
}

QByteArray PseudoTerminal::read(int count, QDeadlineTimer deadline)
{
    QByteArray bytes;
    pumpUntil([&] {
        char chunk[512];
        ssize_t n;
        while (master >= 0 && (n = ::read(master, chunk, sizeof chunk)) > 0)
            bytes.append(chunk, int(n));
        return bytes.size() >= count;
    }, deadline);
    return bytes;
}
