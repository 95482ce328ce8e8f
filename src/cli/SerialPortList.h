#pragma once
#include <QStringList>

class SerialPorts;

// The serial ports of an inventory, each tried for opening as the window's scan does:
// `orva ports` prints these lines, e.g. "1  /dev/ttyUSB0  (FT232R USB UART): opened", or the
// port and why it cannot be used ("permission denied: add yourself to the group dialout and
// log in again").
namespace SerialPortList {
QStringList lines(SerialPorts& ports);
}
