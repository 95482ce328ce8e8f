/*
 * Finds out by really opening the file, and removes it afterwards only if it was not there before.
 */
#include "OutputProbe.h"

#include <QFile>
#include <QFileInfo>

namespace OutputProbe {

QString unwritableReason(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return QStringLiteral("it is a folder");
    const bool existed = info.exists();
    QFile probe(path);
    // Append keeps an existing file's contents; WriteOnly alone would truncate it.
    if (!probe.open(QIODevice::WriteOnly | QIODevice::Append))
        return probe.errorString();
    probe.close();
    if (!existed)
        probe.remove();
    return {};
}

}
