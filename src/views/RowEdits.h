#pragma once
#include "EditorRows.h"
#include "files/AnnotationEdits.h"

#include <QLocale>
#include <bitset>

// The user's edits in a file view's row boxes: taken into the file's records at a tick, and
// shown as the side file holds them once written.
namespace RowEdits {

// The rows, and whether the device name, that had a pending mark when their edits were taken.
struct Marked {
    std::bitset<EditorRows::kRows> rows;
    bool device = false;
};

// Takes the pending edits: of each marked row the fields whose box no longer shows the port's
// value (a voltage or power factor that is no number is no change), into ports as well, and
// the device name when its box is marked. The marks are emptied; the edits' file is left to
// the caller.
AnnotationEdits take(EditorRows& rows, AnnotationFile::PortTable& ports, Marked& marked,
                     const QLocale& locale = QLocale());

// After edits of the shown file were written: ports and boxes show the file as written, with
// other windows' edits, but for the box the user is typing in and the totals this view worked
// out.
void showWritten(EditorRows& rows, AnnotationFile::PortTable& ports, const AnnotationFile::EditsWritten& written,
                 const QLocale& locale = QLocale());

}
