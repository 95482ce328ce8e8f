#pragma once
#include <QLocale>
#include <QString>

// What energy costs, the same in the live table, the file views, the copy and every command:
// the setting is a price per kWh, so money is real energy (kWh) times it, never kVAh.
namespace Money {
// The cost per kWh a settings text names: its leading number ("" and "abc" give 0).
double costPerKWh(const QString& costText, const QLocale& locale = QLocale());
// The money an energy in kWh costs, in double precision: whoever stores it as single does so
// as it stores the kWh figure.
double forKWh(double kWh, double costPerKWh);
}
