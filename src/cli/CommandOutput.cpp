/*
 * Carries a command's results out, to standard output or into a PNG file, and hands a failure back
 * as text, so the caller words the message and picks the exit code.
 */
#include "CommandOutput.h"
#include "PngOutput.h"

#include "common/SafeFile.h"
#include "common/SystemError.h"

#include <QImage>
#include <QTextStream>
#include <cerrno>
#include <cstdio>

namespace CommandOutput {

QString toStdout(const QByteArray& bytes)
{
    errno = 0;
    const size_t written = std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    // Buffered bytes may fail only at the flush, so a full fwrite count alone proves nothing.
    // errno is saved before clearerr(), and 0 means that no cause was given.
    if (written != size_t(bytes.size()) || std::fflush(stdout) != 0 || std::ferror(stdout)) {
        const int e = errno;
        std::clearerr(stdout);
        return e != 0 ? SystemError::text(e) : QStringLiteral("the output was not written");
    }
    return {};
}

QString savePng(const QImage& image, const QString& path)
{
    // Encoded in memory, then written as a whole: a PNG cut short by a full disk is not left.
    const QByteArray encoded = PngOutput::encode(image);
    if (encoded.isEmpty())
        return QStringLiteral("the PNG encoder failed");
    return SafeFile::replace(path, encoded);
}

void warn(const char* command, const QString& problem)
{
    if (!problem.isEmpty())
        QTextStream(stderr) << "orva " << command << ": warning: " << problem << "\n";
}

}
