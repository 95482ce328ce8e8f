/*
 * Keeps one set of waiting edits per download file and works it off into the side files. take()
 * moves the marked rows of the boxes into the entry of the file shown, joining what already waits
 * there; writeDue() and storeAll() both go through write(), which records the outcome in the entry
 * and brings the boxes up to date. An entry leaves the list when its write ends as anything but
 * Busy or Failed, or through drop().
 */
#include "PendingEdits.h"

#include "MainCycle.h"
#include "common/FileName.h"
#include "views/NavigationList.h"
#include "views/RowEdits.h"

#include <QFileInfo>
#include <utility>

namespace {

QString shownName(const QString& path)
{
    return FileName::shown(QFileInfo(path).fileName());
}

QString heldByAnother(const QString& sidePath)
{
    return QStringLiteral("another program holds ") + shownName(sidePath);
}

}

PendingEdits::PendingEdits(MainCycleHost& h, std::function<void()> render) : host(h), wantRender(std::move(render)) {}

void PendingEdits::take()
{
    const std::optional<AnnotationEdits::Target> shown = host.shownFile();
    // Checked before the rows are read, since marks taken without a file would belong to no entry
    // and be lost.
    if (!shown)
        return;
    RowEdits::Marked marked;
    AnnotationEdits edits = RowEdits::take(host.editorRows(), host.ports(), marked);
    if (edits.empty())
        return;
    edits.file = *shown;
    // find() and of() return the first match, so a second entry for the same file would stay
    // unseen by a render.
    if (Entry* entry = find(*shown)) {
        entry->edits.add(edits);
        entry->failed = false; // written again with the new ones
        return;
    }
    entries.push_back({std::move(edits), false, QString()});
}

void PendingEdits::leaveShownFile()
{
    take();
    toldFailure.clear();
}

bool PendingEdits::writeDue()
{
    using Outcome = AnnotationFile::EditsOutcome;
    bool ok = true;
    // The iterator moves on by hand: erase already returns the next entry, and an increment in the
    // loop header as well would skip one.
    for (auto entry = entries.begin(); entry != entries.end();) {
        // A failed entry is passed over without touching ok, so a later tick with nothing else to
        // write returns true although those edits still wait.
        if (entry->failed) {
            ++entry;
            continue;
        }
        const AnnotationFile::EditsWritten written = write(*entry, AnnotationFile::kEditsWaitMs);
        if (written.outcome == Outcome::Busy) {
            ++entry;
        } else if (written.outcome == Outcome::Failed) {
            tellFailure(*entry);
            ok = false;
            ++entry;
        } else {
            if (written.outcome == Outcome::Written)
                toldFailure.clear();
            entry = entries.erase(entry);
        }
    }
    return ok;
}

std::vector<PendingEdits::Unstored> PendingEdits::storeAll(int waitMs)
{
    using Outcome = AnnotationFile::EditsOutcome;
    take();
    std::vector<Unstored> unstored;
    for (auto entry = entries.begin(); entry != entries.end();) {
        // Entries marked failed are tried here too, unlike in writeDue().
        const AnnotationFile::EditsOutcome outcome = write(*entry, waitMs).outcome;
        if (outcome == Outcome::Busy || outcome == Outcome::Failed) {
            unstored.push_back({entry->edits.file.downloadPath, whyNotStored(*entry)});
            ++entry;
        } else {
            entry = entries.erase(entry);
        }
    }
    return unstored;
}

const AnnotationEdits* PendingEdits::of(const AnnotationEdits::Target& file) const
{
    for (const Entry& entry : entries)
        if (entry.edits.file == file)
            return &entry.edits;
    return nullptr;
}

PendingEdits::Entry* PendingEdits::find(const AnnotationEdits::Target& file)
{
    for (Entry& entry : entries)
        if (entry.edits.file == file)
            return &entry;
    return nullptr;
}

// Writes the entry's edits over its side file; a written file the boxes show is shown as
// written, with other windows' edits.
AnnotationFile::EditsWritten PendingEdits::write(Entry& entry, int waitMs)
{
    using Outcome = AnnotationFile::EditsOutcome;
    const AnnotationFile::EditsWritten written = host.writeEdits(entry.edits, waitMs);
    // Set anew by each write, so a retry that ends Busy makes the entry due again.
    entry.failed = written.outcome == Outcome::Failed;
    if (written.outcome == Outcome::Busy)
        entry.reason = heldByAnother(entry.edits.file.sidePath);
    else
        entry.reason = written.reason;
    // The boxes may be refreshed only while they stand for the file just written; otherwise
    // another file's rows would take these values.
    const bool shown = NavigationList::isFile(host.selectedIndex()) && host.shownFile() == entry.edits.file;
    if (shown && written.outcome == Outcome::Written) {
        RowEdits::showWritten(host.editorRows(), host.ports(), written);
        host.showEditors();
    }
    if (shown && written.outcome == Outcome::Replaced) {
        // What the user is typing belonged to the file that is gone: the box shows the new one.
        host.editorRows().activeEdited = false;
        wantRender();
    }
    return written;
}

// A failure names the side file it is about; a busy file's reason already does.
QString PendingEdits::whyNotStored(const Entry& entry)
{
    const QString& side = entry.edits.file.sidePath;
    if (!entry.failed || side.isEmpty())
        return entry.reason;
    return shownName(side) + QStringLiteral(" (") + entry.reason + QLatin1Char(')');
}

// Said, since the view goes on showing the edits as if they were stored.
void PendingEdits::tellFailure(const Entry& entry)
{
    const QString& path = entry.edits.file.sidePath;
    if (path == toldFailure)
        return;
    toldFailure = path;
    host.showMessage(QStringLiteral("Edits could not be saved: ") + path + QStringLiteral(" (") + entry.reason +
                     QLatin1Char(')'));
}
