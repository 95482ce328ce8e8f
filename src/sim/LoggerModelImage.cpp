#include "LoggerModel.h"

#include "common/Cp1252.h"

#include <QFile>
#include <QStringList>
#include <algorithm>
#include <random>

// Building a logger's memory: generated from a seed, or taken from a download file.

namespace {

// std::mt19937 is the same everywhere; the distributions of <random> are not, so a seed
// gives the same logger on every machine only with plain arithmetic on its output.
class Dice {
public:
    explicit Dice(uint32_t seed) : engine(seed) {}
    int below(int n) { return n <= 0 ? 0 : int(engine() % uint32_t(n)); }
    int between(int low, int high) { return low + below(high - low + 1); }

private:
    std::mt19937 engine;
};

const char* const kMachineNames[] = {"Pump", "Fan", "Heater", "Lights", "Chiller", "Press",
                                     "Oven", "Mixer", "Drill", "Lathe", "Compr", "Saw"};

void putName(std::array<uint8_t, LoggerProtocol::kMemorySize>& memory, int offset, const QString& text)
{
    const QByteArray bytes = Cp1252::encode(text.leftJustified(10, QLatin1Char(' '), true));
    std::copy_n(bytes.constData(), 10, memory.begin() + offset);
}

struct SimPort {
    int number = 0;  // 1..30
    int baseMilliamps = 0;
    qint64 totalMilliampHours = 0;
    int presentMilliamps = 0;
};

// Busy in the working hours of the hour counter's day, idling otherwise.
int loadPercent(int slot, Dice& dice)
{
    const int hour = slot % 24;
    return (hour >= 8 && hour < 18) ? dice.between(85, 100) : dice.between(15, 30);
}

std::vector<SimPort> choosePorts(const LoggerModel::Shape& shape, int hours, Dice& dice)
{
    std::array<int, LoggerModel::kPortCount> numbers{};
    for (int i = 0; i < LoggerModel::kPortCount; ++i)
        numbers[size_t(i)] = i + 1;
    for (int i = LoggerModel::kPortCount - 1; i > 0; --i)
        std::swap(numbers[size_t(i)], numbers[size_t(dice.below(i + 1))]);
    const int count = std::clamp(shape.ports, 0, LoggerModel::kPortCount);
    std::sort(numbers.begin(), numbers.begin() + count);

    std::vector<SimPort> ports;
    for (int i = 0; i < count; ++i) {
        SimPort port;
        port.number = numbers[size_t(i)];
        port.totalMilliampHours = dice.below(500000);
        // The meter word counts 0.1 Ah in 16 bits: keep the whole recording below its top.
        const qint64 room = 6500000 - port.totalMilliampHours;
        port.baseMilliamps = int(std::min<qint64>(dice.between(500, 12000), room / std::max(hours, 1)));
        ports.push_back(port);
    }
    return ports;
}

}

LoggerModel LoggerModel::generate(const Shape& shape)
{
    LoggerModel model;
    Dice dice(shape.seed);
    const int hours = std::clamp(shape.hours, 0, 2047);

    const int serial = dice.between(1000, 9999);
    model.setInfoWord(0, serial);
    model.setInfoWord(2, dice.below(20));
    model.setInfoWord(12, dice.below(5));
    putName(model.memoryBytes, 2, QStringLiteral("Shop %1").arg(dice.between(10, 99)));
    model.setMemoryWord(12, dice.between(43000, 46000)); // start stamp: day and 2-second units
    model.setMemoryWord(14, dice.below(43200));

    std::vector<SimPort> ports = choosePorts(shape, hours, dice);
    for (const SimPort& port : ports)
        putName(model.memoryBytes, 16 * (port.number + 1) + 2,
                QStringLiteral("%1 %2").arg(QLatin1String(kMachineNames[dice.below(12)]))
                    .arg(port.number, 2, 10, QLatin1Char('0')));
    for (int p = 1; p <= kPortCount; ++p)
        if (std::none_of(ports.begin(), ports.end(), [p](const SimPort& s) { return s.number == p; }))
            putName(model.memoryBytes, 16 * (p + 1) + 2, QString());

    int position = LoggerProtocol::kRecordStart;
    for (int slot = 1; slot <= hours; ++slot) {
        for (SimPort& port : ports) {
            port.presentMilliamps = port.baseMilliamps * loadPercent(slot, dice) / 100;
            port.totalMilliampHours += port.presentMilliamps;
            if (position + 4 > LoggerProtocol::kMemoryEnd)
                continue;
            model.setMemoryWord(position, port.number << 11 | slot);
            model.setMemoryWord(position + 2, int(port.totalMilliampHours / 100));
            position += 4;
        }
    }
    model.setInfoWord(8, position);
    model.setInfoWord(10, hours);

    for (const SimPort& port : ports) {
        const int base = 16 + 8 * (port.number - 1);
        model.setInfoWord(base, dice.between(2000, 61999));
        model.setInfoWord(base + 2, port.presentMilliamps);
        model.setInfoWord(base + 4, int(port.totalMilliampHours / 10000));
        model.setInfoWord(base + 6, int(port.totalMilliampHours % 10000));
    }
    return model;
}

LoggerModel LoggerModel::fromDownloadText(const QByteArray& text)
{
    LoggerModel model;
    const QStringList lines = Cp1252::decode(text).split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QStringList fields = line.split(QLatin1Char(','));
        if (fields.size() == 9 && fields[0] == QLatin1String("Device")) {
            for (int k = 1; k < 9; ++k)
                model.setInfoWord(2 * (k - 1), fields[k].trimmed().toInt());
        } else if (fields.size() == 7 && fields[0].startsWith(QLatin1String("Port"))) {
            const int port = fields[0].mid(4, 2).toInt();
            if (port < 1 || port > kPortCount)
                continue;
            const int base = 16 + 8 * (port - 1);
            const qint64 total = fields[6].trimmed().toLongLong();
            model.setInfoWord(base, fields[5].trimmed().toInt());
            model.setInfoWord(base + 4, int(total / 10000));
            model.setInfoWord(base + 6, int(total % 10000));
        } else if (fields.size() == 33) {
            bool ok = false;
            const int offset = fields[0].trimmed().toInt(&ok);
            if (!ok || offset < 0)
                continue;
            for (int k = 1; k <= 32; ++k)
                model.setMemoryWord(offset + 2 * (k - 1), fields[k].trimmed().toInt());
        }
    }
    model.refreshClockWord();
    return model;
}

std::optional<LoggerModel> LoggerModel::fromDownloadFile(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    return fromDownloadText(file.readAll());
}
