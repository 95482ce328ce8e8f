#pragma once
#include "SerialOpenResult.h"

#include <QByteArray>
#include <functional>
#include <vector>

// The serial port instances the link listens on. Instance indices start at 1; a scan
// (re)opens every listed port at 9600 8N1, except instance keepInstance (0: none), which
// carries a logger with questions in flight and is left open and untouched. Received bytes
// reach `received` on the window's thread, named by the instance that got them.
class SerialPorts {
public:
    virtual ~SerialPorts() = default;
    virtual void scan(int keepInstance) = 0;
    virtual void send(int instance, const QByteArray& bytes) = 0;
    // How opening each port of the last scan went, in instance order (instance k at k - 1);
    // empty before the first scan.
    virtual std::vector<SerialOpenResult> lastScan() const = 0;
    std::function<void(int instance, const QByteArray& bytes)> received;
};
