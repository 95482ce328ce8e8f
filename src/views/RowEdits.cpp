#include "RowEdits.h"

#include "PortPass.h"
#include "common/NumberText.h"

namespace {

AnnotationEdits::Port changedFields(const EditorRows& rows, size_t i, const PortRecord& port, const QLocale& locale)
{
    AnnotationEdits::Port changed;
    if (rows.Inp[i].text != port.Name)
        changed.name = rows.Inp[i].text;
    if (const auto volt = NumberText::toWholeNumber(rows.Volt[i].text, locale); volt && *volt != port.Volt)
        changed.volt = *volt;
    // A box still showing the view's two decimals keeps the port's own value: editing a name
    // must not turn 0.855 into 0.86, or 1e-10 into 0.
    const QString& pfText = rows.PF[i].text;
    if (pfText != PortPass::pfBoxText(port.PF, locale))
        if (const auto pf = NumberText::toSingle(pfText, locale); pf && *pf != port.PF)
            changed.pf = *pf;
    const bool inUse = rows.ChkUse[i].checked;
    if (inUse != (port.InUse == 1))
        changed.inUse = inUse ? 1 : 0;
    return changed;
}

}

namespace RowEdits {

AnnotationEdits take(EditorRows& rows, AnnotationFile::PortTable& ports, Marked& marked, const QLocale& locale)
{
    AnnotationEdits edits;
    marked = {};
    if (!rows.DevName.Tag.isEmpty()) {
        marked.device = true;
        edits.deviceName = rows.DevName.text;
        rows.DevName.Tag.clear();
    }
    for (size_t i = 0; i < size_t(EditorRows::kRows); ++i) {
        EditorBox& name = rows.Inp[i];
        if (name.Tag.isEmpty())
            continue;
        marked.rows.set(i);
        name.Tag.clear();
        edits.ports[i] = changedFields(rows, i, ports[i], locale);
    }
    edits.shownDevice = rows.DevName.text;
    edits.applyTo(ports, edits.shownDevice);
    edits.shown = ports;
    return edits;
}

void showWritten(EditorRows& rows, AnnotationFile::PortTable& ports, const AnnotationFile::EditsWritten& written,
                 const QLocale& locale)
{
    using Kind = EditorRows::Kind;
    // What is typed so far may be no value yet ("0." or an empty box): it stays as typed.
    if (!rows.beingEdited(Kind::DevName, 0))
        rows.DevName.text = written.deviceName;
    for (int p = 1; p <= 30; ++p) {
        PortRecord& port = ports[size_t(p)];
        const double total = port.Total; // in this view's unit
        port = written.ports[size_t(p)];
        port.Total = total;
        PortPass::showPort(rows, p, port, locale);
    }
}

}
