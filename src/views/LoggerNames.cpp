#include "LoggerNames.h"

#include "common/Cp1252.h"
#include "link/LoggerState.h"

namespace {
constexpr int kNameLength = 10;

QString memoryText(const LoggerState& logger, int offset)
{
    const auto* bytes = reinterpret_cast<const char*>(logger.MemoryImage.data() + offset);
    return Cp1252::decode(QByteArray::fromRawData(bytes, kNameLength));
}

// Only blanks count, as the name blocks are padded with blanks.
QString trimBlanks(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text.at(from) == QLatin1Char(' '))
        ++from;
    while (to > from && text.at(to - 1) == QLatin1Char(' '))
        --to;
    return text.mid(from, to - from);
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
    return trimBlanks(stored) == trimBlanks(loggerName);
}

}
