#include "app/LiveRedraw.h"
#include "files/LoadedFile.h"
#include "views/RecordingTarget.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// The live view is drawn again exactly when one of the things it shows changed, for a USB
// and an RS-232 logger alike (the RS-232 clock check runs without drawing).
TEST(LiveRedraw, DrawsAgainOnlyWhenWhatItShowsChanged)
{
    struct Case {
        const char* change;
        std::function<void(RenderContext&, QSizeF&)> apply;
        bool drawn;
    };
    const std::vector<Case> cases = {
        {"nothing", [](RenderContext&, QSizeF&) {}, false},
        {"a live current", [](RenderContext& c, QSizeF&) { c.logger.InfoBytes[17] ^= 1; }, true},
        {"a port name in the memory", [](RenderContext& c, QSizeF&) { c.logger.MemoryImage[40] = 'x'; }, true},
        {"the logger gone", [](RenderContext& c, QSizeF&) {
             c.logger.UsbLoggerPresent = false;
             c.logger.SerialLoggerSeen = false;
         }, true},
        {"the logger's clock", [](RenderContext& c, QSizeF&) { c.logger.LoggerClock += 1; }, true},
        {"a typed name", [](RenderContext& c, QSizeF&) { c.editors.Inp[3].text = QStringLiteral("Pump"); }, true},
        {"the box in use", [](RenderContext& c, QSizeF&) { c.editors.activeIndex = 4; }, true},
        {"the unit", [](RenderContext& c, QSizeF&) { c.unit = DisplayUnit::Currency; }, true},
        {"the cost", [](RenderContext& c, QSizeF&) { c.costText = QStringLiteral("0.3"); }, true},
        {"the font", [](RenderContext& c, QSizeF&) { c.fontSize = 14; }, true},
        {"the window", [](RenderContext&, QSizeF& w) { w.setWidth(w.width() + 15); }, true},
        {"the other kind of logger", [](RenderContext& c, QSizeF&) {
             c.logger.UsbLoggerPresent = !c.logger.UsbLoggerPresent;
             c.logger.SerialLoggerSeen = !c.logger.SerialLoggerSeen;
         }, true},
    };
    for (const Case& c : cases) {
        for (const bool usb : {true, false}) {
            RecordingTarget target(800, 600);
            EditorRows editors;
            LoggerState logger;
            LoadedFile file;
            logger.UsbLoggerPresent = usb;
            logger.SerialLoggerSeen = !usb;
            RenderContext ctx(target, editors, logger, file);
            QSizeF window(12000, 8000);
            LiveRedraw redraw;
            const char* kind = usb ? " (USB)" : " (RS-232)";
            EXPECT_FALSE(redraw.unchanged(*LiveRedraw::inputsOf(ctx, window, 1000))) << "never drawn";
            redraw.drawn(LiveRedraw::inputsOf(ctx, window, 1000));
            c.apply(ctx, window);
            EXPECT_EQ(!redraw.unchanged(*LiveRedraw::inputsOf(ctx, window, 1000)), c.drawn) << c.change << kind;
            redraw.drawn(nullptr); // another view was drawn
            EXPECT_FALSE(redraw.unchanged(*LiveRedraw::inputsOf(ctx, window, 1000))) << c.change << kind;
        }
    }
}

}
