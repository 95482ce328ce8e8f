#include "LoggerNames.h"

#include "common/Blanks.h"
#include "common/Cp1252.h"
#include "link/LoggerState.h"

namespace {
constexpr int kNameLength = 10;

QString memoryText(const LoggerState& logger, int offset)
{
    const auto* bytes = reinterpret_cast<const char*>(logger.MemoryImage.data() + offset);
    return Cp1252::decode(QByteArray::fromRawData(bytes, kNameLength));
}
}

namespace LoggerNames {

QString deviceName(const LoggerState& logger) { return memoryText(logger, 2); }

QString portName(const LoggerState& logger, int row) { return memoryText(logger, 34 + 16 * row); }

bool sameName(const QString& boxText, const QString& loggerName)
{
    // A character the code page lacks reaches the logger as '?'; comparing the stored form
    // keeps such a name from looking forever unwritten.
    const QString stored = Cp1252::decode(Cp1252::encode(boxText.left(kNameLength)));
    return Blanks::trimmed(stored) == Blanks::trimmed(loggerName);
}

}
