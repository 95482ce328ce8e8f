#pragma once
#include "files/AnnotationEdits.h"

#include <QString>
#include <functional>
#include <vector>

class MainCycleHost;

// The user's edits of shown download files on their way into the side files: taken from the
// marked rows of the file the boxes show, written over what the side file holds, and kept
// until they are written, so that neither a render, nor another entry chosen, nor a side file
// held by another writer, nor closing the window loses one. At most one set per file.
class PendingEdits {
public:
    // How long closing waits for another writer of a side file (it writes in milliseconds).
    static constexpr int kQuitWaitMs = 500;

    // wantRender: the view is to be drawn again (the shown file was replaced under its edits).
    PendingEdits(MainCycleHost& host, std::function<void()> wantRender);

    // The marked rows (and device name) of the file the boxes show become edits of that file;
    // nothing while they show no file, whose marks stay.
    void take();
    // The boxes are about to show another entry: their edits are taken, and a write failure
    // of that file is told again next time.
    void leaveShownFile();
    // One tick's writing: each file's edits are written, waiting briefly for another writer;
    // those of a replaced or deleted download file are dropped. False when a write failed: it
    // is told once, and the edits stay until more edits of their file come or the window
    // closes, when they are written again.
    bool writeDue();

    // What could not be stored at quitting.
    struct Unstored {
        QString downloadPath;
        QString reason;
    };
    // Before quitting: takes the marked rows and writes every file's edits, waiting up to
    // waitMs for another writer. What still could not be stored stays, and is returned.
    std::vector<Unstored> storeAll(int waitMs = kQuitWaitMs);
    // The user chose to lose what could not be stored.
    void drop() { entries.clear(); }

    // The edits of this file not written yet (null when none): a render shows them.
    const AnnotationEdits* of(const AnnotationEdits::Target& file) const;
    bool empty() const { return entries.empty(); }

private:
    struct Entry {
        AnnotationEdits edits;
        bool failed = false; // the last write failed: not due again until more edits come
        QString reason;      // why the last write did not store them
    };
    Entry* find(const AnnotationEdits::Target& file);
    AnnotationFile::EditsWritten write(Entry& entry, int waitMs);
    void tellFailure(const Entry& entry);
    static QString whyNotStored(const Entry& entry);

    MainCycleHost& host;
    std::function<void()> wantRender;
    std::vector<Entry> entries;
    // The side file whose write failure was last told: told once, not at every keystroke.
    QString toldFailure;
};
