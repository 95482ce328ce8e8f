#include "DownloadCompletion.h"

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

std::optional<DownloadFileWriter::Result> finish(LoggerLink& link, const EditorRows& rows)
{
    if (link.DownloadPath.isEmpty())
        return std::nullopt;
    const QString path = link.DownloadPath;
    link.DownloadPath.clear();
    return DownloadFileWriter::WriteDownloadFile(link.state(), rowsOf(rows), path);
}

}
