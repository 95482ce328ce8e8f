#pragma once
#include <QString>

// What became of the last attempt to open a HID device, for the user to read.
struct HidOpenResult {
    QString path;   // the device node, e.g. /dev/hidraw3; empty when not known
    int error = 0;  // errno of a failed open; 0 when it opened or was not tried
    QString detail; // the HID library's own words about the failure

    bool failed() const { return error != 0 || !detail.isEmpty(); }
    // Refused for want of permission: the udev rule is missing or not yet applied.
    bool denied() const;
    // "The USB logger at /dev/hidraw3 cannot be opened: permission denied. Install the udev
    // rule (see README) and plug it in again." (or the system's reason); empty when the
    // device did not fail to open.
    QString text() const;
};
