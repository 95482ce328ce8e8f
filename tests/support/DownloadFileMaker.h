#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

// Builds download-file text for tests and benchmarks: a 64 KB memory image plus the device
// words and port lines, laid out as the download writer lays them out (CR LF, Windows-1252).
class DownloadFileMaker {
public:
    // Fields 1..6 of a "Port" line, as text so that tests can put anything there.
    struct PortLine {
        QString name;
        QString serial = QStringLiteral("0");
        QString volt = QStringLiteral("230");
        QString pf = QStringLiteral("1");
        QString sensor = QStringLiteral("0");
        QString total = QStringLiteral("00000");
    };

    DownloadFileMaker();

    // Device line words, IntValue(0), (2) .. (14): fields 1..8 of the "Device" line.
    std::array<uint16_t, 8> device{};
    std::array<PortLine, 30> ports;
    QByteArray image; // 65536 bytes

    void setMemoryEnd(uint16_t end) { device[4] = end; }
    void setLoggedHours(uint16_t hours) { device[5] = hours; }

    void setWord(int offset, uint16_t value);
    uint16_t word(int offset) const;
    // 10 characters at bytes 2..11 of header block `block`, padded with blanks.
    void setHeaderName(int block, const QString& name);
    void setDeviceName(const QString& name) { setHeaderName(0, name); }
    void setPortName(int port, const QString& name) { setHeaderName(port + 1, name); }
    // Record number `index` (at byte 512 + 4 * index): port, hour slot and meter reading.
    void setRecord(int index, int port, int slot, uint16_t meter);

    QByteArray deviceLine() const;
    QByteArray portLine(int port) const; // port 1..30
    QByteArray dumpLine(int block) const;
    // Device line, 30 port lines, the empty line and dump blocks first..last.
    QByteArray memoryImageFile(int firstBlock = 0, int lastBlock = 1023) const;

    // A small file for editing: ports named P1..P30, 30 logged hours, one record (port 5).
    static DownloadFileMaker namedPorts();
    // The full-size fixture: 30 ports with rising meters, a wrapped full record area
    // (16247 records) and 2047 logged hours.
    static DownloadFileMaker full30Ports();
    // The hardest full file: the same 30 ports, but the full record area is spread over all
    // 2047 logged hours (the memory cannot hold a record of every port in every hour), so the
    // views and the copy walk the longest time axis there is.
    static DownloadFileMaker fullAllHours();
    // The full file with the widest names there are: the device and every port "WWWWWWWWWW".
    static DownloadFileMaker wideNames();
    // 30 ports on a 400 kV line drawing 50 to 65 A for 540 hours: totals of 8 digits in kWh.
    static DownloadFileMaker eightDigitTotals();

    // Writes bytes to path and, when mtime is valid, sets the file's modification time.
    static bool write(const QString& path, const QByteArray& bytes, const QDateTime& mtime = {});
};

// One line of the older per-sample format (213 fields): time, unused, device name,
// unused, then per port SN, name, voltage, power factor, value and two unused fields.
struct PerSampleLine {
    struct Port {
        QString sn = QStringLiteral("0");
        QString name;
        QString volt;
        QString pf;
        QString value = QStringLiteral("0");
    };
    QString time;
    QString device;
    std::array<Port, 30> ports;

    QByteArray text() const;

    // A per-sample file of `lines` lines a minute apart from 2011-05-01 00:00, port 1 in use.
    static QByteArray file(int lines);
    // The same with one line at each of these times.
    static QByteArray file(const QStringList& times);

private:
    // The line of the files above before its time and value: port 1 in use.
    static PerSampleLine boiler();
};
