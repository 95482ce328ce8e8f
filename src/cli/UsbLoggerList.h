#pragma once
#include <QStringList>

class HidLibrary;

// The loggers a USB library finds, each tried for opening: `orva ports` prints these lines,
// e.g. "1781:07D0 at /dev/hidraw3: opened", or the IDs and why the logger cannot be opened.
namespace UsbLoggerList {
// Connects `hid`, waits `settleMs` for the devices present to be reported, tries to open
// each logger among them, and disconnects again.
QStringList lines(HidLibrary& hid, int settleMs);
}
