#pragma once
#include <QString>

struct RenderContext;

// The top of the live view: serial number and device name box, memory usage, period
// logged, counters and the logger's time; the RS-232 variant also checks the logger's clock.
namespace LiveStatusPanel {
void draw(RenderContext& ctx, bool usb);
// The narrowest picture that holds the panel's two columns side by side in the target's font.
double leastWidth(const RenderContext& ctx, bool usb);
// An RS-232 logger is polled only when its clock has drifted over a minute: the standard
// poll sets it. Drawing the RS-232 variant checks; so does a tick that draws nothing.
void checkClock(RenderContext& ctx);
// "Period logged" value: hours up to a day as "24h", longer as "1d, 1h".
QString periodText(int hours);
// A time in 10-second steps since midnight as hh:nn:ss of its day.
QString loggerTimeText(qint64 tenSecondSteps);
}
