#pragma once
#include <QByteArray>
#include <QString>

// Text files are Windows-1252, so that files made on Windows read the same here.
namespace Cp1252 {
QString decode(const QByteArray& bytes);
// Characters outside the code page become '?'.
QByteArray encode(const QString& text);
}
