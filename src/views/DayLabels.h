#pragma once
#include <QHash>
#include <QLocale>
#include <QString>

// The texts of days in a format of their day and month alone ("d-MMM", "dd/MM"), each made
// once: a time axis of centuries asks for the same 366 texts again and again.
class DayLabels {
public:
    DayLabels(const QLocale& locale, const QString& format) : locale(locale), format(format) {}

    const QString& of(double dayNumber);

private:
    QLocale locale;
    QString format;
    QHash<int, QString> made; // by month * 32 + day of month
};
