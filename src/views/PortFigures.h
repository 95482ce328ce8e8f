#pragma once
#include <QDate>
#include <QString>
#include <optional>

// The figures of one port (or of all ports together) over the shown hours, in the chosen unit.
struct PortFigures {
    struct Day {
        QDate date;
        double total = 0;
    };

    int port = 0; // 1..30; 0: all ports in use together
    QString name;
    // As the Totals table has it: the whole figure, and its share of the grand total (%).
    double total = 0;
    std::optional<double> share;
    // The highest hour (the first of equal ones) and the hour's wall-clock hour.
    float peak = 0;
    int peakWallHour = 0;
    double meanPerHour = 0;
    double meanPerDay = 0;
    // Among the whole days in the hours shown: a part-day at either end would always be lowest.
    std::optional<Day> lowestDay;
    std::optional<Day> highestDay;
    int hoursWithData = 0;
    int hoursInRange = 0;
};
