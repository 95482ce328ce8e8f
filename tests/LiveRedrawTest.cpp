/*
 * Checks how LiveRedraw decides whether the live view needs drawing. inputsOf takes a snapshot of
 * the context, the window size and the list width, drawn() keeps it as the last picture's, and
 * unchanged() compares a later snapshot with the kept one. A table of single changes is run
 * through this sequence, with new objects for each change and each kind of logger.
 */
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
    // apply makes one change after the first snapshot was kept; drawn tells whether that change
    // must lead to a new picture.
    struct Case {
        const char* change;
        std::function<void(RenderContext&, QSizeF&, double& listWidth)> apply;
        bool drawn;
    };
    const std::vector<Case> cases = {
        {"nothing", [](RenderContext&, QSizeF&, double&) {}, false},
        {"a live current", [](RenderContext& c, QSizeF&, double&) { c.logger.InfoBytes[17] ^= 1; }, true},
        {"a port name in the memory", [](RenderContext& c, QSizeF&, double&) { c.logger.MemoryImage[40] = 'x'; }, true},
        {"the logger gone", [](RenderContext& c, QSizeF&, double&) {
             // Both flags are cleared so that the same case removes the USB logger in one pass and
             // the RS-232 logger in the other.
             c.logger.UsbLoggerPresent = false;
             c.logger.SerialLoggerSeen = false;
         }, true},
        {"the logger's clock", [](RenderContext& c, QSizeF&, double&) { c.logger.LoggerClock += 1; }, true},
        {"a typed name", [](RenderContext& c, QSizeF&, double&) { c.editors.Inp[3].text = QStringLiteral("Pump"); }, true},
        {"the box in use", [](RenderContext& c, QSizeF&, double&) { c.editors.activeIndex = 4; }, true},
        {"the unit", [](RenderContext& c, QSizeF&, double&) { c.unit = DisplayUnit::Currency; }, true},
        {"the cost", [](RenderContext& c, QSizeF&, double&) { c.costText = QStringLiteral("0.3"); }, true},
        {"the font", [](RenderContext& c, QSizeF&, double&) { c.fontSize = 14; }, true},
        {"the window", [](RenderContext&, QSizeF& w, double&) { w.setWidth(w.width() + 15); }, true},
        {"the navigation list's width alone", [](RenderContext&, QSizeF&, double& list) { list += 120; }, true},
        {"the other kind of logger", [](RenderContext& c, QSizeF&, double&) {
             // Flipping both flags keeps exactly one of them set: true and false become false and
             // true.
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
            double listWidth = 1000;
            LiveRedraw redraw;
            const char* kind = usb ? " (USB)" : " (RS-232)";
            // Before the first drawn() there is no snapshot to compare with, so the view must
            // count as changed.
            EXPECT_FALSE(redraw.unchanged(*LiveRedraw::inputsOf(ctx, window, listWidth))) << "never drawn";
            redraw.drawn(LiveRedraw::inputsOf(ctx, window, listWidth));
            c.apply(ctx, window, listWidth);
            EXPECT_EQ(!redraw.unchanged(*LiveRedraw::inputsOf(ctx, window, listWidth)), c.drawn) << c.change << kind;
            // A null snapshot drops the kept one, so the live view is drawn on its return even
            // when its inputs are the same as before.
            redraw.drawn(nullptr); // another view was drawn
            EXPECT_FALSE(redraw.unchanged(*LiveRedraw::inputsOf(ctx, window, listWidth))) << c.change << kind;
        }
    }
}

}
