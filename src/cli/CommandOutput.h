#pragma once
#include <QByteArray>
#include <QString>

class QImage;

// The outputs of the commands, every write checked to the end. Each returns why the output
// could not be written, or empty when it was.
namespace CommandOutput {
// Bytes to standard output, flushed (a full disk or /dev/full says so here).
QString toStdout(const QByteArray& bytes);
// The picture as a PNG file replacing path (SafeFile).
QString savePng(const QImage& image, const QString& path);
// A fault beside the job that leaves its output whole (the record listing, a diagnostic),
// said on stderr as "orva COMMAND: warning: ..."; nothing when `problem` is empty.
void warn(const char* command, const QString& problem);
}
