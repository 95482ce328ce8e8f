#include "DownloadCompletion.h"

#include "link/LoggerLink.h"
#include "views/EditorRows.h"

namespace DownloadCompletion {

DownloadFileWriter::Rows rowsOf(const EditorRows& rows)
{
    DownloadFileWriter::Rows texts;
    for (int i = 0; i < 30; ++i)
        texts[size_t(i)] = {rows.Inp[size_t(i)].text, rows.Volt[size_t(i)].text, rows.PF[size_t(i)].text};
    return texts;
}

std::optional<DownloadFileWriter::Result> finish(LoggerLink& link, const EditorRows& rows)
{
    if (link.DownloadPath.isEmpty())
        return std::nullopt;
    const QString path = link.DownloadPath;
    link.DownloadPath.clear();
    return DownloadFileWriter::WriteDownloadFile(link.state(), rowsOf(rows), path);
}

}
