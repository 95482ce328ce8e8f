#include "DownloadFileWriter.h"

#include "common/Blanks.h"
#include "common/Cp1252.h"
#include "common/LoggerProtocol.h"
#include "common/SafeFile.h"

#include <charconv>

namespace {
const QByteArray kLineEnd("\r\n");

// Blanks around a name go; a comma or a line break would split the port line. In the
// voltage and power-factor boxes a comma is a decimal comma, kept as a point so that the
// number reads back.
QByteArray field(const QString& text, bool trimBlanks, QChar commaBecomes = QLatin1Char(' '))
{
    // A name never written in the logger's memory is zero bytes, not text.
    QString t = text;
    t.replace(QChar(0), QLatin1Char(' '));
    if (trimBlanks)
        t = Blanks::trimmed(t);
    for (QChar& c : t) {
        if (c == QLatin1Char(','))
            c = commaBecomes;
        else if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    }
    return Cp1252::encode(t);
}

void appendDeviceLine(QByteArray& out, const LoggerState& state)
{
    out += "Device";
    for (int k = 0; k <= 14; k += 2)
        out += ',' + QByteArray::number(state.IntValue(k));
    out += kLineEnd;
}

void appendPortLines(QByteArray& out, const LoggerState& state, const DownloadFileWriter::Rows& rows)
{
    for (int i = 0; i < 30; ++i) {
        const DownloadFileWriter::PortTexts& row = rows[size_t(i)];
        out += "Port" + QByteArray::number(i + 1).rightJustified(2, '0');
        out += ',' + field(row.name, true);
        out += ',' + QByteArray::number(state.PortSerial[size_t(i)]);
        out += ',' + field(row.volt, false, QLatin1Char('.'));
        out += ',' + field(row.pf, false, QLatin1Char('.'));
        out += ',' + QByteArray::number(state.IntValue(16 + 8 * i));
        out += ',' + DownloadFileWriter::totalText(state.PortTotalHigh[size_t(i)], state.PortTotalLow[size_t(i)]).toLatin1();
        out += kLineEnd;
    }
}

// 32 words a line after the line's byte offset. Numbers go straight into a line buffer:
// 32768 small temporary texts cost more than everything else the writer does.
void appendDump(QByteArray& out, const LoggerState& state)
{
    char line[8 + 32 * 6 + 4];
    char* const end = line + sizeof line;
    for (int o = 0; o < 65536; o += 64) {
        char* p = line;
        *p++ = '\r';
        *p++ = '\n';
        *p++ = ' ';
        p = std::to_chars(p, end, o).ptr;
        *p++ = ' ';
        for (int k = o; k < o + 64; k += 2) {
            *p++ = ',';
            p = std::to_chars(p, end, state.ExtValue(k)).ptr;
        }
        out.append(line, p - line);
    }
    out += kLineEnd;
}
}

QString DownloadFileWriter::totalText(int high, int low)
{
    QString lowText = QString::number(qAbs(qint64(low))).rightJustified(4, QLatin1Char('0'));
    if (low < 0)
        lowText.prepend(QLatin1Char('-'));
    return QString::number(high) + lowText;
}

QByteArray DownloadFileWriter::fileText(const LoggerState& state, const Rows& rows)
{
    QByteArray out;
    out.reserve(220 * 1024);
    appendDeviceLine(out, state);
    appendPortLines(out, state, rows);
    appendDump(out, state);
    return out;
}

DownloadFileWriter::Result DownloadFileWriter::WriteDownloadFile(const LoggerState& state, const Rows& rows, const QString& path)
{
    if (const QString reason = SafeFile::replace(path, fileText(state, rows)); !reason.isEmpty())
        return {false, QStringLiteral("Download could not be saved: ") + path + QStringLiteral(" (") + reason + QLatin1Char(')'), {}};
    return {true, QStringLiteral("Data download complete into ") + path, {}};
}
