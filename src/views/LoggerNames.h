#pragma once
#include <QString>

struct LoggerState;

// Names the logger keeps in its memory image: the device name and the port names, ten
// one-byte characters each.
namespace LoggerNames {
// The ten characters of the device name (memory bytes 2..11), trailing blanks kept.
QString deviceName(const LoggerState& logger);
// The ten characters of the name of row `row` (port row + 1, memory 34 + 16·row).
QString portName(const LoggerState& logger, int row);
// Whether the logger holds the name typed into a box: equal once leading and trailing
// blanks are removed, the typed text taken as the logger stores it (its first ten
// characters in the one-byte code page).
bool sameName(const QString& boxText, const QString& loggerName);
}
