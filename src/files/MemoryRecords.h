#pragma once
#include <QString>

struct LoadedFile;

// Decodes the logger memory rebuilt from a memory-image file: the device and port names of
// the header, the hourly meter readings of the record area, and the file's time axis, which
// is anchored at the file's modification time and counted back by the logged hours.
namespace MemoryRecords {
// Where the diagnostic record listing goes: the per-user cache folder.
QString listingPath();
// modified: the file's last modification, a local day number. The record listing replaces
// listingFile unless that is empty. Returns why the listing could not be written, or empty.
QString decode(LoadedFile& file, double modified, const QString& listingFile = listingPath());
}
