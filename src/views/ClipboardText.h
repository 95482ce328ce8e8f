#pragma once
#include "common/DisplayUnit.h"
#include <QByteArray>
#include <QLocale>
#include <QString>

struct LoadedFile;
enum class ViewButton;

// The text the Copy button puts on the clipboard: the port rows, one row per logged hour
// and one per calendar day, tab-separated, every row ended by CR LF, values in the chosen
// unit.
namespace ClipboardText {
// The text in UTF-8, as `orva copy` writes it.
QByteArray utf8(const LoadedFile& file, const QString& deviceName, DisplayUnit unit, const QLocale& locale = QLocale());
QString build(const LoadedFile& file, const QString& deviceName, DisplayUnit unit, const QLocale& locale = QLocale());
// What Copy puts on the clipboard while `view` shows: the Figures view's figures there, else
// the text above.
QString forView(ViewButton view, const LoadedFile& file, const QString& deviceName, DisplayUnit unit,
                const QLocale& locale = QLocale());
}
