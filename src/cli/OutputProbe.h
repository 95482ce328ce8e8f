#pragma once
#include <QString>

// Whether a command can write its output file, asked before the work that would fill it.
namespace OutputProbe {
// Why path cannot be written, or empty when it can. An existing file is opened for
// appending and a new one removed again, so asking changes nothing on disk.
QString unwritableReason(const QString& path);
}
