#pragma once
#include <QLocale>
#include <QString>

// The user's currency symbol, read once the same way by the window and every command.
namespace CurrencySymbol {
// The characters before the first NUL; a text without NUL gives "".
QString StripAtNul(const QString& text);
// The locale's currency symbol, taken through a 100-byte NUL-filled buffer of which 99 are
// offered, as the system call that gives it works.
QString of(const QLocale& locale = QLocale::system());
}
