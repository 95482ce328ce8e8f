#include "LoggerModel.h"

#include "common/Cp1252.h"
#include "common/NativeFile.h"

#include <QFile>
#include <QStringList>
#include <algorithm>

// Building a logger's memory: generated from a seed, or taken from a download file.

namespace {

const char* const kMachineNames[] = {"Pump", "Fan", "Heater", "Lights", "Chiller", "Press",
                                     "Oven", "Mixer", "Drill", "Lathe", "Compr", "Saw"};

void putName(std::array<uint8_t, LoggerProtocol::kMemorySize>& memory, int offset, const QString& text)
{
    const QByteArray bytes = Cp1252::encode(text.leftJustified(10, QLatin1Char(' '), true));
    std::copy_n(bytes.constData(), 10, memory.begin() + offset);
}

std::vector<Recording::Port> choosePorts(const LoggerModel::Shape& shape, int hours, Dice& dice)
{
    std::array<int, LoggerModel::kPortCount> numbers{};
    for (int i = 0; i < LoggerModel::kPortCount; ++i)
        numbers[size_t(i)] = i + 1;
    for (int i = LoggerModel::kPortCount - 1; i > 0; --i)
        std::swap(numbers[size_t(i)], numbers[size_t(dice.below(i + 1))]);
    const int count = std::clamp(shape.ports, 0, LoggerModel::kPortCount);
    std::sort(numbers.begin(), numbers.begin() + count);

    std::vector<Recording::Port> ports;
    for (int i = 0; i < count; ++i) {
        Recording::Port port;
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
    Recording& r = model.recording;
    r.dice = Dice(shape.seed);
    Dice& dice = r.dice;
    const int hours = std::clamp(shape.hours, 0, LoggerProtocol::kMaxSlot);

    const int serial = dice.between(1000, 9999);
    model.setInfoWord(0, serial);
    model.setInfoWord(2, dice.below(20));
    model.setInfoWord(12, dice.below(5));
    putName(model.memoryBytes, 2, QStringLiteral("Shop %1").arg(dice.between(10, 99)));
    const int startDay = dice.between(43000, 46000);
    const int startTwoSeconds = dice.below(43200);
    model.setMemoryWord(12, startDay); // start stamp: day and 2-second units
    model.setMemoryWord(14, startTwoSeconds);
    r.calendar = shape.calendar;
    r.startDay = startDay;
    r.startHour = startTwoSeconds / 1800;

    // A logger that lives on needs room in its meters for every hour until its memory is full:
    // ten ports fill it in about 1600 hours, at well under half their full load on average.
    constexpr int kFullLoadHoursOfALivingLogger = 1024;
    r.ports = choosePorts(shape, shape.calendar ? kFullLoadHoursOfALivingLogger : hours, dice);
    for (const Recording::Port& port : r.ports)
        putName(model.memoryBytes, 16 * (port.number + 1) + 2,
                QStringLiteral("%1 %2").arg(QLatin1String(kMachineNames[dice.below(12)]))
                    .arg(port.number, 2, 10, QLatin1Char('0')));
    for (int p = 1; p <= kPortCount; ++p)
        if (std::none_of(r.ports.begin(), r.ports.end(), [p](const Recording::Port& s) { return s.number == p; }))
            putName(model.memoryBytes, 16 * (p + 1) + 2, QString());

    model.setInfoWord(8, LoggerProtocol::kRecordStart);
    model.setInfoWord(10, 0);
    for (int slot = 1; slot <= hours; ++slot) {
        model.beginHour();
        model.endHour();
    }
    for (const Recording::Port& port : r.ports)
        model.setInfoWord(16 + 8 * (port.number - 1), dice.between(2000, 61999));
    model.showLivePorts();
    return model;
}

LoggerModel LoggerModel::demo()
{
    // Six weeks of a ten-port shop; the seed fixes everything, so every demo starts alike.
    LoggerModel model = generate({1, 10, 6 * 7 * 24, true});
    model.beginHour();
    model.showLivePorts();
    return model;
}

// The loads of the next hour are drawn when it begins and added to the meters when it ends.
void LoggerModel::beginHour()
{
    const int slot = recording.hours + 1;
    for (Recording::Port& port : recording.ports) {
        port.hourMilliamps = port.baseMilliamps * recording.loadPercent(slot) / 100;
        port.presentMilliamps = port.hourMilliamps;
    }
    hourBegun = true;
}

void LoggerModel::endHour()
{
    const int slot = recording.hours + 1;
    int position = infoWord(8);
    for (Recording::Port& port : recording.ports) {
        port.totalMilliampHours += port.hourMilliamps;
        if (slot > LoggerProtocol::kMaxSlot || position + 4 > LoggerProtocol::kMemoryEnd)
            continue;
        setMemoryWord(position, port.number << 11 | slot);
        setMemoryWord(position + 2, int(port.totalMilliampHours / 100));
        position += 4;
    }
    recording.hours = slot;
    hourBegun = false;
    setInfoWord(8, position);
    setInfoWord(10, std::min(slot, LoggerProtocol::kMaxSlot));
}

void LoggerModel::advance(double simulatedSeconds)
{
    if (!(simulatedSeconds > 0))
        return;
    if (!hourBegun)
        beginHour();
    recording.pendingSeconds += simulatedSeconds;
    while (recording.pendingSeconds >= 3600) {
        recording.pendingSeconds -= 3600;
        endHour();
        beginHour();
    }
    for (Recording::Port& port : recording.ports)
        port.presentMilliamps = port.hourMilliamps * recording.dice.between(95, 105) / 100;
    showLivePorts();
}

// The per-port information words: present current and the meter, with the part of the hour
// that has passed.
void LoggerModel::showLivePorts()
{
    const double hourPart = recording.pendingSeconds / 3600;
    for (const Recording::Port& port : recording.ports) {
        const int base = 16 + 8 * (port.number - 1);
        const qint64 total = port.totalMilliampHours + qint64(port.hourMilliamps * hourPart);
        setInfoWord(base + 2, port.presentMilliamps);
        setInfoWord(base + 4, int(total / 10000));
        setInfoWord(base + 6, int(total % 10000));
    }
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
    // Through the checked open: the system's reason in words ("No such file or directory",
    // not QFile's "file to open is a directory"), and a pipe or device is refused, not waited on.
    QFile file;
    if (const QString reason = NativeFile::openForReading(file, path); !reason.isEmpty()) {
        if (error)
            *error = reason;
        return std::nullopt;
    }
    return fromDownloadText(file.readAll());
}
