#pragma once
#include "files/DownloadFileWriter.h"

#include <optional>

class LoggerLink;
struct EditorRows;
struct ViewSettings;

// What the owner of the link does when the queue drains: when a download is pending, write
// the download file from the link's state and the live rows' texts, and end the download.
namespace DownloadCompletion {
// The texts of rows 0..29 of the live port table, wherever they are kept: the names as they
// stand, the voltages and power factors only as figures (a box of the first `drawnRows`
// holding none gives the last figure it held, else the default of `settings`; a box beyond
// them gives nothing).
DownloadFileWriter::Rows rowsOf(const EditorRows& rows, const ViewSettings& settings, int drawnRows);
// Nothing when no download is pending; otherwise the writer's result (show its message).
// A written file's old side file is deleted; when that fails the result is not ok and its
// message says so. A written file goes into the history when the settings keep one; when the
// history cannot take it, the result's warning says why. DownloadPath is empty afterwards, also
// when the write failed.
std::optional<DownloadFileWriter::Result> finish(LoggerLink& link, const EditorRows& rows, const ViewSettings& settings);
}
