/*
 * Copies only the recorded fields into the records, entry by entry.
 */
#include "PortWrites.h"

void PortWrites::applyTo(PortTable& records) const
{
    for (size_t p = 0; p < ports.size(); ++p) {
        const Port& w = ports[p];
        PortRecord& r = records[p];
        if (w.name)
            r.Name = *w.name;
        if (w.sn)
            r.SN = *w.sn;
        // A fallback lands only on a record still at 0.
        w.volt.applyTo(r.Volt);
        w.pf.applyTo(r.PF);
        if (w.inUse)
            r.InUse = *w.inUse;
    }
}
