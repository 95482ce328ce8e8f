#pragma once
#include "link/LoggerState.h"

#include <QByteArray>
#include <QString>
#include <array>

// The download file: the device line, thirty port lines and the dump of the memory image,
// Windows-1252 text with CR LF line ends.
class DownloadFileWriter {
public:
    // The texts of one live port row as they stand when the file is written.
    struct PortTexts {
        QString name;
        QString volt;
        QString pf;
    };
    using Rows = std::array<PortTexts, 30>; // entry i = port i + 1

    struct Result {
        bool ok = false;
        // "Data download complete into " + path, or "Download could not be saved: " + path
        // and the system's reason.
        QString message;
        // A fault met after the file was written whole (the history could not take it): told
        // apart from the message, and the download still counts as done.
        QString warning;
    };

    // The whole file's bytes.
    static QByteArray fileText(const LoggerState& state, const Rows& rows);
    // Replaces the file at `path` (SafeFile): a failed write leaves the old file whole, and
    // anything but a regular file under the name is refused.
    static Result WriteDownloadFile(const LoggerState& state, const Rows& rows, const QString& path);
    // A port's total: the high part followed by the low part in at least four digits
    // (12, 345 -> "120345"; 0, 345 -> "00345").
    static QString totalText(int high, int low);
};
