#pragma once
#include "PortFigures.h"
#include "common/DisplayUnit.h"

#include <QByteArray>
#include <QLocale>
#include <QStringList>
#include <vector>

struct LoadedFile;

// The Figures view's figures of the shown hours (FirstSlot..LastSlot), after the per-port
// pass: one entry per port in use, then all of them together.
namespace RangeFigures {
std::vector<PortFigures> compute(const LoadedFile& file, DisplayUnit unit);
QStringList header();
// A row's texts: totals whole, hours to thousandths and days to hundredths, as the copy has them.
QStringList cells(const PortFigures& figures, const LoadedFile& file, const QLocale& locale = QLocale());
// Header and rows, tab-separated, every row ended by CR LF (UTF-8).
QByteArray text(const LoadedFile& file, DisplayUnit unit, const QLocale& locale = QLocale());
}
