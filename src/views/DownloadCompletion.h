#pragma once
#include "files/DownloadFileWriter.h"

#include <optional>

class LoggerLink;
struct EditorRows;

// What the owner of the link does when the queue drains: when a download is pending, write
// the download file from the link's state and the live rows' texts, and end the download.
namespace DownloadCompletion {
// The texts of rows 0..29 of the live port table, wherever they are kept.
DownloadFileWriter::Rows rowsOf(const EditorRows& rows);
// Nothing when no download is pending; otherwise the writer's result (show its message).
// A written file's old side file is deleted; when that fails the result is not ok and its
// message says so. DownloadPath is empty afterwards, also when the write failed.
std::optional<DownloadFileWriter::Result> finish(LoggerLink& link, const EditorRows& rows);
}
