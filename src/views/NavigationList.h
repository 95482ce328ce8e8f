#pragma once
#include <QString>

// The navigation list's fixed rows: the live view, the settings and the history; the
// download files of the file location follow them.
namespace NavigationList {

constexpr int kConnect = 0;
constexpr int kSettings = 1;
constexpr int kHistory = 2;
constexpr int kFirstFile = 3;

inline QString connectText() { return QStringLiteral("Connect"); }
inline QString settingsText() { return QStringLiteral("Settings"); }
inline QString historyText() { return QStringLiteral("History"); }

// Whether the row at index is a download file.
inline bool isFile(int index) { return index >= kFirstFile; }

}
