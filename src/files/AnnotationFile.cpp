#include "AnnotationFile.h"

#include "AnnotationEdits.h"
#include "SideFileLock.h"

#include "common/Cp1252.h"
#include "common/NativeFile.h"
#include "common/NumberText.h"
#include "common/SafeFile.h"

#include <QFile>
#include <QStringList>

namespace {

// Tabs and line breaks inside a text would break the line apart; a blank keeps it readable.
QString oneField(QString text)
{
    for (QChar& c : text)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    return text;
}

// Lines end at CR LF or at a lone CR, and at a lone LF too: the notes are kept by hand, and
// a side file written by a Linux editor must not lose every line.
QStringList lines(const QString& text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t.split(QLatin1Char('\n'));
}

// A side file is a few kilobytes; anything far larger is not one and is read only in part.
QByteArray readSome(QFile& in)
{
    return in.read(4 * 1024 * 1024);
}

QString noSideFile()
{
    return QStringLiteral("a download file named without .CSV has no side file");
}

void applyPortLine(const QStringList& f, AnnotationFile::PortTable& ports, const QLocale& locale,
                   AnnotationFile::Applied& applied)
{
    const auto number = NumberText::toNumber(f[0], locale);
    if (!number || *number < -0.5 || *number > 30.5)
        return;
    const qint64 n = NumberText::roundHalfEven(*number);
    if (n < 0 || n > 30)
        return;
    PortRecord& port = ports[size_t(n)];
    if (const auto sn = NumberText::toWholeNumber(f[1], locale))
        port.SN = *sn;
    port.Name = f[2];
    port.Notes = f[3];
    if (const auto volt = NumberText::toWholeNumber(f[4], locale))
        port.Volt = *volt;
    if (const auto pf = NumberText::toSingle(f[5], locale))
        port.PF = *pf;
    if (const auto total = NumberText::toNumber(f[6], locale))
        port.Total = NumberText::wholeHalfEven(*total); // of any size: a total is not bound to 32 bits
    if (const auto inUse = NumberText::toWholeNumber(f[7], locale))
        port.InUse = *inUse;
    if (port.InUse == 1)
        ++applied.inUseLines;
    applied.portLines.set(size_t(n));
}

}

QString AnnotationFile::nameFor(const QString& downloadName)
{
    QString name = downloadName;
    name.replace(QStringLiteral(".CSV"), QStringLiteral(".txt"), Qt::CaseInsensitive);
    // A name without ".CSV" would make the download file its own side file.
    return name == downloadName ? QString() : name;
}

QString AnnotationFile::pathFor(const QString& location, const QString& downloadName)
{
    const QString name = nameFor(downloadName);
    if (name.isEmpty())
        return {};
    if (location.isEmpty() || location.endsWith(QLatin1Char('/')))
        return location + name;
    return location + QLatin1Char('/') + name;
}

QString AnnotationFile::pathBeside(const QString& downloadPath)
{
    // The folder keeps its separator; only the name changes (a folder "x.CSV" stays as it is).
    const qsizetype nameStart = downloadPath.lastIndexOf(QLatin1Char('/')) + 1;
    return pathFor(downloadPath.left(nameStart), downloadPath.mid(nameStart));
}

QString AnnotationFile::remove(const QString& path)
{
    if (path.isEmpty())
        return {};
    // Taken before looking, so that a write that found the download file still there is
    // either done (and its file goes now) or starts after this and finds the file replaced.
    // A holder that keeps it beyond the wait does not keep the file.
    SideFileLock lock(path);
    lock.take(kRemoveWaitMs);
    if (!NativeFile::isRegularFile(path))
        return {};
    return NativeFile::remove(path);
}

AnnotationFile::Applied AnnotationFile::apply(const QString& path, PortTable& ports, const QLocale& locale)
{
    QFile in;
    if (!NativeFile::openForReading(in, path).isEmpty())
        return {};
    return applyText(readSome(in), ports, locale);
}

AnnotationFile::Applied AnnotationFile::applyText(const QByteArray& bytes, PortTable& ports, const QLocale& locale)
{
    Applied applied;
    applied.found = true;
    for (PortRecord& port : ports)
        port.InUse = 1;
    for (const QString& line : lines(Cp1252::decode(bytes))) {
        if (line.count(QLatin1Char('\t')) > 7)
            continue;
        const QStringList f = line.split(QLatin1Char('\t'));
        if (f.size() == 2 && f[0] == QLatin1String("Device"))
            applied.deviceName = f[1];
        else if (f.size() == 8)
            applyPortLine(f, ports, locale, applied);
    }
    return applied;
}

QByteArray AnnotationFile::text(const QString& deviceName, const PortTable& ports, const QLocale& locale)
{
    const QString tab = QStringLiteral("\t");
    const QString eol = QStringLiteral("\r\n");
    QString out = QStringLiteral("Device") + tab + oneField(deviceName) + eol;
    out += QStringLiteral("Port\tSN\tName\tNotes\tVolt\tPF\tTotal\tInUse") + eol;
    for (int p = 1; p <= 30; ++p) {
        const PortRecord& r = ports[size_t(p)];
        const QStringList fields = {QString::number(p),        QString::number(r.SN),
                                    oneField(r.Name),          oneField(r.Notes),
                                    QString::number(r.Volt),   NumberText::shortestSingle(r.PF, locale),
                                    NumberText::formatFixed(r.Total, 0, locale), QString::number(r.InUse)};
        out += fields.join(tab) + eol;
    }
    out += eol;
    return Cp1252::encode(out);
}

bool AnnotationFile::write(const QString& path, const QString& deviceName, const PortTable& ports,
                           const QLocale& locale, QString* error)
{
    if (path.isEmpty()) {
        // pathFor found no ".CSV" to replace: writing there would overwrite the download file.
        if (error)
            *error = noSideFile();
        return false;
    }
    const QString reason = SafeFile::replace(path, text(deviceName, ports, locale));
    if (error)
        *error = reason;
    return reason.isEmpty();
}

AnnotationFile::EditsWritten AnnotationFile::writeEdits(const AnnotationEdits& edits, const QLocale& locale, int waitMs)
{
    EditsWritten written;
    const QString& path = edits.file.sidePath;
    if (path.isEmpty()) {
        written.reason = noSideFile();
        return written;
    }
    SideFileLock lock(path);
    if (lock.take(waitMs) == SideFileLock::Taken::Busy) {
        written.outcome = EditsOutcome::Busy;
        return written;
    }
    if (FileStamp::of(edits.file.downloadPath) != edits.file.madeOn) {
        written.outcome = EditsOutcome::Replaced;
        return written;
    }
    written.ports = edits.shown;
    written.deviceName = edits.shownDevice;
    if (NativeFile::isRegularFile(path)) {
        // A file that cannot be read cannot be kept: it is not written over blindly.
        QFile in;
        written.reason = NativeFile::openForReading(in, path);
        if (!written.reason.isEmpty())
            return written;
        const Applied now = applyText(readSome(in), written.ports, locale);
        if (now.deviceName)
            written.deviceName = *now.deviceName;
    }
    edits.applyTo(written.ports, written.deviceName);
    written.outcome = write(path, written.deviceName, written.ports, locale, &written.reason) ? EditsOutcome::Written
                                                                                             : EditsOutcome::Failed;
    return written;
}
