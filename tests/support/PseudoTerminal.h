#pragma once
#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

// The master side of a pseudo-terminal in raw mode, for tests that need a serial port: the
// program under test opens slavePath() as its port.
class PseudoTerminal {
public:
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool isOpen() const { return master >= 0; }
    QString slavePath() const { return path; }
    void write(const QByteArray& bytes);
    // What the other side sent, once `count` bytes have come or the deadline has passed
    // (processing Qt events meanwhile).
    QByteArray read(int count, QDeadlineTimer deadline = QDeadlineTimer(5000));
    void close();

private:
    int master = -1;
    QString path;
};
