#pragma once
#include <QByteArray>
#include <QString>

// File names as the system keeps them: bytes, usually UTF-8 but not always (a name written
// on Windows and copied from a memory stick may be Windows-1252). A byte that is not part
// of valid UTF-8 is carried in the text as one of the code points U+DC80..U+DCFF, so that
// every name read from the system or the command line opens again exactly.
namespace FileName {
QString decode(const QByteArray& bytes);
QByteArray encode(const QString& name);
// The name for people: every carried byte as the replacement character.
QString shown(const QString& name);
}
