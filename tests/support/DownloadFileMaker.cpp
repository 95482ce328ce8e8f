/*
 * Keeps a logger's memory as a 64 KB byte image beside the device words and port lines, and turns
 * the three into the text of a download file. The setters write words and padded names into the
 * image; memoryImageFile() later prints the device line, the port lines, an empty line and the
 * image as decimal words. The named fixtures fill an object through these setters, and some start
 * from full30Ports() and change part of it. Random values come from fixed seeds, so a fixture has
 * the same bytes in every run. PerSampleLine builds the older format and shares no state with the
 * image.
 */
#include "DownloadFileMaker.h"

#include "common/NativeFile.h"
#include "common/SafeFile.h"

#include "common/Cp1252.h"

#include <QFile>
#include <QStringList>
#include <cmath>
#include <random>

namespace {
const QByteArray kEol = "\r\n";
}

DownloadFileMaker::DownloadFileMaker()
    : image(65536, '\0')
{
    for (int i = 0; i < 30; ++i)
        ports[size_t(i)].name = QStringLiteral("Port %1").arg(i + 1);
}

// High byte first: 1000 (0x03E8) is stored as 0x03, 0xE8. word() reads the same order, so both
// must change together.
void DownloadFileMaker::setWord(int offset, uint16_t value)
{
    image[offset] = char(value >> 8);
    image[offset + 1] = char(value & 0xFF);
}

uint16_t DownloadFileMaker::word(int offset) const
{
    // Without the casts to uint8_t a byte such as 0xE8 would be sign-extended where char is signed
    // and spoil the high byte.
    return uint16_t((uint8_t(image[offset]) << 8) | uint8_t(image[offset + 1]));
}

void DownloadFileMaker::setHeaderName(int block, const QString& name)
{
    // Padding blanks out what is left of a longer earlier name. Port 30 uses block 31, whose 16
    // bytes end at 511, just before the records.
    const QByteArray bytes = Cp1252::encode(name.left(10)).leftJustified(10, ' ');
    for (int i = 0; i < 10; ++i)
        image[16 * block + 2 + i] = bytes[i];
}

void DownloadFileMaker::setRecord(int index, int port, int slot, uint16_t meter)
{
    const int at = 512 + 4 * index;
    // The port takes the top 5 bits and the slot the lower 11: port 5, slot 4 gives 5 * 2048 + 4 =
    // 10244. The mask keeps a slot above 2047 from changing the port.
    setWord(at, uint16_t((port << 11) | (slot & 2047)));
    setWord(at + 2, meter);
}

QByteArray DownloadFileMaker::deviceLine() const
{
    QByteArray line = "Device";
    for (const uint16_t w : device)
        line += ',' + QByteArray::number(w);
    return line + kEol;
}

QByteArray DownloadFileMaker::portLine(int port) const
{
    const PortLine& p = ports[size_t(port - 1)];
    // Fields are joined without quoting, so a comma in a test's text shifts the fields after it.
    // Port 5 is written as "Port05".
    const QStringList fields = {QStringLiteral("Port%1").arg(port, 2, 10, QLatin1Char('0')), p.name, p.serial,
                                p.volt, p.pf, p.sensor, p.total};
    return Cp1252::encode(fields.join(QLatin1Char(','))) + kEol;
}

QByteArray DownloadFileMaker::dumpLine(int block) const
{
    // A block is 64 bytes, or 32 words, so blocks 0..1023 cover the whole image.
    const int offset = 64 * block;
    QByteArray line = ' ' + QByteArray::number(offset) + ' ';
    for (int k = 0; k < 32; ++k)
        line += ',' + QByteArray::number(word(offset + 2 * k));
    return line + kEol;
}

QByteArray DownloadFileMaker::memoryImageFile(int firstBlock, int lastBlock) const
{
    QByteArray text = deviceLine();
    for (int p = 1; p <= 30; ++p)
        text += portLine(p);
    text += kEol;
    for (int b = firstBlock; b <= lastBlock; ++b)
        text += dumpLine(b);
    return text;
}

DownloadFileMaker DownloadFileMaker::namedPorts()
{
    DownloadFileMaker m;
    m.setLoggedHours(30);
    for (int p = 1; p <= 30; ++p)
        m.setPortName(p, QStringLiteral("P%1").arg(p));
    m.setRecord(0, 5, 4, 1000);
    return m;
}

DownloadFileMaker DownloadFileMaker::full30Ports()
{
    static const char* const names[30] = {"Boiler", "Pump 1", "Pump 2", "Lights", "Kitchen", "Fridge", "Freezer",
                                          "Heater", "Office", "Server", "Workshop", "Lathe", "Drill", "Compressor",
                                          "Fan 1", "Fan 2", "Dryer", "Washer", "Oven", "Hob", "Garage", "Garden",
                                          "Pool", "Sauna", "Lift", "Door", "Alarm", "Hall", "Attic", "Cellar"};
    DownloadFileMaker m;
    m.device = {4711, 3, 4320, 0, 0, 2047, 1, 0}; // memory position 0: the record area is full
    m.setDeviceName(QStringLiteral("Plant ORVA"));
    std::mt19937 random(20110601u);
    // 31 entries let the port number 1..30 be the index; entry 0 stays unused.
    std::array<double, 31> base{};
    std::array<double, 31> meter{};
    for (int p = 1; p <= 30; ++p) {
        const size_t i = size_t(p - 1);
        m.setPortName(p, QString::fromLatin1(names[i]));
        m.ports[i].name = QString::fromLatin1(names[i]);
        m.ports[i].serial = QString::number(10000 + 37 * p);
        m.ports[i].volt = p % 7 == 0 ? QStringLiteral("110") : QStringLiteral("230");
        m.ports[i].pf = p % 3 == 0 ? QStringLiteral("0.85") : (p % 3 == 1 ? QStringLiteral("1") : QStringLiteral("0.9"));
        m.ports[i].sensor = m.ports[i].serial;
        base[size_t(p)] = 0.2 + 0.1 * double(random() % 30);
        meter[size_t(p)] = double(random() % 20000);
    }
    // The logger writes one record per port every hour into a ring over the record area,
    // so after 2048 hours the memory holds the newest 16247 records.
    constexpr int kRecords = (65500 - 512) / 4;
    // 2048 slots of 30 ports make 61440 writes, so the ring wraps three times and next ends at
    // 12699, the place of the oldest record.
    int next = 0;
    for (int slot = 0; slot <= 2047; ++slot) {
        const int hour = slot % 24;
        // Load by time of day: factor 1.0 at 7 and 19 h, rising to 1.5 at 13 h, and 0.3 at night.
        const double profile = (hour >= 7 && hour <= 19) ? 1.0 + 0.5 * std::sin((hour - 7) * M_PI / 12) : 0.3;
        for (int p = 1; p <= 30; ++p) {
            const double noise = 0.8 + 0.4 * double(random() % 1000) / 1000.0;
            meter[size_t(p)] += 10.0 * base[size_t(p)] * profile * noise;
            // Only the stored word wraps at 65536; meter keeps the full sum, which the totals
            // below need.
            m.setRecord(next, p, slot, uint16_t(std::llround(meter[size_t(p)]) % 65536));
            next = (next + 1) % kRecords;
        }
    }
    for (int p = 1; p <= 30; ++p) {
        // The meter counts tenths of an Ah, so times 100 gives mAh. The last four digits are
        // padded: 120050 splits into 12 and 50 and is joined as "120050", not "1250".
        const qint64 mAh = std::llround(meter[size_t(p)] * 100);
        const qint64 high = mAh / 10000;
        const qint64 low = mAh % 10000;
        m.ports[size_t(p - 1)].total = QString::number(high) + QStringLiteral("%1").arg(low, 4, 10, QLatin1Char('0'));
    }
    return m;
}

DownloadFileMaker DownloadFileMaker::fullAllHours()
{
    // Only the records are replaced, all 16247 of them; names, device words and port lines stay as
    // full30Ports() made them.
    DownloadFileMaker m = full30Ports();
    constexpr int kRecords = (65500 - 512) / 4;
    constexpr int kHours = 2047;
    // Record k falls in hour 1 + k * 2047 / 16247 and goes to the ports in turn, so every hour
    // holds records and every port has readings across the whole axis.
    std::array<double, 31> meter{};
    std::mt19937 random(20110602u);
    for (int k = 0; k < kRecords; ++k) {
        // The first k gives slot 1 and the last, 16246, gives slot 2047. About eight records share
        // an hour, so a port returns roughly every four hours.
        const int slot = 1 + int(qint64(k) * kHours / kRecords);
        const int port = k % 30 + 1;
        meter[size_t(port)] += 10.0 + double(random() % 300);
        m.setRecord(k, port, slot, uint16_t(std::llround(meter[size_t(port)]) % 65536));
    }
    return m;
}

DownloadFileMaker DownloadFileMaker::wideNames()
{
    DownloadFileMaker m = full30Ports();
    const QString wide = QStringLiteral("WWWWWWWWWW");
    m.setDeviceName(wide);
    for (int p = 1; p <= 30; ++p) {
        // The file carries a port's name twice, in the image header and in the port line, so both
        // are replaced.
        m.setPortName(p, wide);
        m.ports[size_t(p - 1)].name = wide;
    }
    return m;
}

DownloadFileMaker DownloadFileMaker::eightDigitTotals()
{
    DownloadFileMaker m;
    constexpr int kHours = 540; // a record of each port every hour fills the record area
    m.setDeviceName(QStringLiteral("Substation"));
    int next = 0;
    // Records go port by port here, not hour by hour: 541 slots of port 1, then those of port 2.
    // The 16230 records fit the area, so next needs no wrapping.
    for (int p = 1; p <= 30; ++p) {
        const size_t i = size_t(p - 1);
        m.setPortName(p, QStringLiteral("Feeder %1").arg(p));
        m.ports[i].name = QStringLiteral("Feeder %1").arg(p);
        m.ports[i].serial = QString::number(30000 + p);
        m.ports[i].volt = QStringLiteral("400000");
        // Port 1 gains 505 tenths of an Ah an hour: 27270 Ah in 540 hours, which at 400 kV is
        // 10908000 kWh.
        for (int slot = 0; slot <= kHours; ++slot)
            m.setRecord(next++, p, slot, uint16_t((1 + slot * (500 + 5 * p)) % 65536));
    }
    m.setLoggedHours(kHours);
    // By now next is the number of records, so the end is the first byte after them: 512 + 4 *
    // 16230 = 65432.
    m.setMemoryEnd(uint16_t(512 + 4 * next));
    return m;
}

bool DownloadFileMaker::write(const QString& path, const QByteArray& bytes, const QDateTime& mtime)
{
    // By the system's bytes for the name, so that tests can make any name (FileName).
    if (!SafeFile::replace(path, bytes).isEmpty())
        return false;
    if (!mtime.isValid())
        return true;
    // The time is set after the content, because writing the file would change it again.
    QFile file;
    return NativeFile::openForReading(file, path).isEmpty() && file.setFileTime(mtime, QFileDevice::FileModificationTime);
}

QByteArray PerSampleLine::text() const
{
    // 4 leading fields and 30 * 7 port fields make 214 before the last one is dropped.
    QStringList fields = {time, QString(), device, QString()};
    for (const Port& p : ports)
        fields << p.sn << p.name << p.volt << p.pf << p.value << QString() << QString();
    fields.removeLast(); // the last port's group is cut short: 213 fields in all
    return Cp1252::encode(fields.join(QLatin1Char(','))) + "\r\n";
}

PerSampleLine PerSampleLine::boiler()
{
    // Ports 2..30 keep their defaults: SN and value "0", the other fields empty.
    PerSampleLine s;
    s.device = QStringLiteral("Plant ORVA");
    Port& port = s.ports[0];
    port.sn = QStringLiteral("10037");
    port.name = QStringLiteral("Boiler");
    port.volt = QStringLiteral("230");
    port.pf = QStringLiteral("0.95");
    return s;
}

QByteArray PerSampleLine::file(int lines)
{
    PerSampleLine s = boiler();
    const QDateTime start(QDate(2011, 5, 1), QTime(0, 0));
    QByteArray text;
    text.reserve(qsizetype(lines) * 400);
    for (int i = 0; i < lines; ++i) {
        s.time = start.addSecs(60LL * i).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // Values climb by 37 and fall back before 6000: i = 135 gives 5995, i = 136 gives 1032.
        s.ports[0].value = QString::number(1000 + (i * 37) % 5000);
        text += s.text();
    }
    return text;
}

QByteArray PerSampleLine::file(const QStringList& times)
{
    PerSampleLine s = boiler();
    QByteArray text;
    for (qsizetype i = 0; i < times.size(); ++i) {
        // The text goes in unparsed, so a test can pass times that are repeated, out of order or
        // malformed.
        s.time = times[i];
        s.ports[0].value = QString::number(1000 + 500 * i);
        text += s.text();
    }
    return text;
}
