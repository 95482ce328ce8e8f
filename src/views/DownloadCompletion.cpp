#include "DownloadCompletion.h"

#include "files/AnnotationFile.h"
#include "link/LoggerLink.h"
#include "views/EditorRows.h"

namespace DownloadCompletion {

DownloadFileWriter::Rows rowsOf(const EditorRows& rows)
{
    // The live rows' own texts, also when a file view has the boxes while the download ends.
    const LiveEntries live = rows.liveEntries();
    DownloadFileWriter::Rows texts;
    for (size_t i = 0; i < texts.size(); ++i)
        texts[i] = {live.name[i], live.volt[i], live.pf[i]};
    return texts;
}

namespace {

// The new file's names, volts and power factors are the logger's: a side file under its name
// was kept for an older file and would override them. Only a written file drops it, so a
// failed or cancelled download loses nothing.
void dropOldSideFile(const QString& downloadPath, DownloadFileWriter::Result& result)
{
    const QString side = AnnotationFile::pathBeside(downloadPath);
    const QString reason = AnnotationFile::remove(side);
    if (reason.isEmpty())
        return;
    result.ok = false;
    result.message += QStringLiteral(", but the old side file could not be deleted: ") + side + QStringLiteral(" (") +
                      reason + QLatin1Char(')');
}

}

std::optional<DownloadFileWriter::Result> finish(LoggerLink& link, const EditorRows& rows)
{
    if (link.DownloadPath.isEmpty())
        return std::nullopt;
    const QString path = link.DownloadPath;
    link.DownloadPath.clear();
    DownloadFileWriter::Result result = DownloadFileWriter::WriteDownloadFile(link.state(), rowsOf(rows), path);
    if (result.ok)
        dropOldSideFile(path, result);
    return result;
}

}
