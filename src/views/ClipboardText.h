#pragma once
#include "common/DisplayUnit.h"
#include <QLocale>
#include <QString>

struct LoadedFile;

// The text the Copy button puts on the clipboard: the port rows, one row per logged hour
// and one per calendar day, tab-separated, every row ended by CR LF, values in the chosen
// unit.
namespace ClipboardText {
QString build(const LoadedFile& file, const QString& deviceName, DisplayUnit unit, const QLocale& locale = QLocale());
}
