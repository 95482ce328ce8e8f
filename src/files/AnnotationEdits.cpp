/*
 * Merges and applies edits held as optional fields, where no value means the user left the field
 * alone: add() folds later edits into earlier ones, and applyTo() lays the result over a record
 * table.
 */
#include "AnnotationEdits.h"

namespace {

template <typename T> void takeLater(std::optional<T>& field, const std::optional<T>& later)
{
    if (later)
        field = later;
}

template <typename T> void applyField(T& field, const std::optional<T>& edit)
{
    if (edit)
        field = *edit;
}

}

bool AnnotationEdits::empty() const
{
    // A name edited to an empty text still counts as an edit.
    if (deviceName)
        return false;
    for (const Port& port : ports)
        if (port != Port{})
            return false;
    return true;
}

void AnnotationEdits::add(const AnnotationEdits& later)
{
    // These three are taken over whole, even when empty; only the edited fields below are merged
    // one by one.
    file = later.file;
    shown = later.shown;
    shownDevice = later.shownDevice;
    takeLater(deviceName, later.deviceName);
    for (size_t p = 0; p < ports.size(); ++p) {
        Port& port = ports[p];
        const Port& next = later.ports[p];
        takeLater(port.name, next.name);
        takeLater(port.volt, next.volt);
        takeLater(port.pf, next.pf);
        takeLater(port.inUse, next.inUse);
    }
}

void AnnotationEdits::applyTo(AnnotationFile::PortTable& table, QString& device) const
{
    applyField(device, deviceName);
    for (size_t p = 0; p < ports.size(); ++p) {
        PortRecord& record = table[p];
        const Port& edit = ports[p];
        applyField(record.Name, edit.name);
        applyField(record.Volt, edit.volt);
        applyField(record.PF, edit.pf);
        applyField(record.InUse, edit.inUse);
    }
}
