#pragma once
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

struct LoadedFile;

// Consecutive hours of a logger's ports from a start instant on: what a download file holds
// and what the history answers for a period. Each hour of each port holds the meter reading
// at the hour's start and the ampere-hours used in the hour; either may be missing (the
// logger kept no record, or what the series was made of cannot tell), which is not the same
// as no usage.
class UsageSeries {
public:
    static constexpr int kSecondsPerHour = 3600;

    struct Port {
        int number = 0; // 1..30
        QString name;
        int32_t serial = 0; // the port's serial number
        int32_t volt = 0;
        float pf = 0;
        bool inUse = false;
        bool operator==(const Port& other) const = default;
    };

    struct Hour {
        std::optional<int32_t> meter; // in 0.1 Ah, at the hour's start
        std::optional<float> ah;
        bool empty() const { return !meter && !ah; }
        bool operator==(const Hour& other) const = default;
    };

    UsageSeries() = default;
    // `hours` hours from the instant startSeconds (seconds since 1970 UTC), every one missing.
    UsageSeries(qint64 startSeconds, int hours, std::vector<Port> ports);

    // A memory-image download file as loading and decoding left it (the side file applied or
    // not): its hour slots FirstSlot..LastSlot. Slot LastSlot is the hour the file was
    // downloaded in, and slot s lies LastSlot - s real hours before it, so that a
    // daylight-saving change inside the file neither loses nor doubles an hour. `downloaded`,
    // the file's modification time, tells which of two local hours of the same name the last
    // slot is where the clock goes back; without it, or when it is not the file's last hour,
    // the hour comes from the file's start. The hours' usage is the file's own, for every
    // port whether in use or not; an hour whose meter could not be read in the file, or whose
    // usage depends on readings the file does not hold (before a port's first reading, after
    // its last), is missing. A per-sample file has no hourly usage: no series.
    static std::optional<UsageSeries> fromFile(const LoadedFile& file, const QDateTime& downloaded = {});

    qint64 startSeconds() const { return start; }
    QDateTime startTime() const { return QDateTime::fromSecsSinceEpoch(start, Qt::UTC); }
    int hours() const { return hourCount; }
    // The instant an hour starts at (seconds since 1970 UTC); hours() gives the series' end.
    qint64 hourStart(int hour) const { return start + qint64(kSecondsPerHour) * hour; }

    const std::vector<Port>& ports() const { return portList; }
    Port& port(int index) { return portList[size_t(index)]; }
    // The index in ports() of the port with this number, or -1.
    int portIndex(int number) const;

    const Hour& at(int portIndex, int hour) const { return cells[cellIndex(portIndex, hour)]; }
    Hour& at(int portIndex, int hour) { return cells[cellIndex(portIndex, hour)]; }

    // Whether any hour of any port holds a reading or a usage.
    bool holdsAnyHour() const;

    const QString& deviceName() const { return device; }
    void setDeviceName(const QString& name) { device = name; }
    // The logger's own serial number, which names it in the history.
    std::optional<int32_t> loggerSerial() const { return logger; }
    void setLoggerSerial(std::optional<int32_t> serial) { logger = serial; }

    bool operator==(const UsageSeries& other) const = default;

private:
    size_t cellIndex(int portIndex, int hour) const { return size_t(portIndex) * size_t(hourCount) + size_t(hour); }

    qint64 start = 0;
    int hourCount = 0;
    std::vector<Port> portList;
    std::vector<Hour> cells; // port by port, hour by hour
    QString device;
    std::optional<int32_t> logger;
};
