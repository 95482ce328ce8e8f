#pragma once
#include "link/LoggerState.h"
#include "views/EditorRows.h"
#include "views/RenderContext.h"
#include "views/ViewSettings.h"

#include <QSizeF>
#include <memory>

// Whether the live view must be drawn again. The window asks five times a second; the view
// is drawn only when something it shows has changed since it was last drawn: the logger's
// state, the editors, the settings, the view button or the window's size. The time shown is
// the logger's own, so the passing of time alone changes nothing.
class LiveRedraw {
public:
    // What a live view render reads, taken after the window filled the context.
    struct Inputs {
        LoggerState logger;
        EditorRows editors;
        ViewSettings settings;
        ViewButton view = ViewButton::Totals;
        QSizeF window;
        double listWidth = 0;
        bool operator==(const Inputs&) const = default;
    };
    static std::unique_ptr<Inputs> inputsOf(const RenderContext& ctx, QSizeF window, double listWidth);

    // True when the view drawn last showed exactly these inputs.
    bool unchanged(const Inputs& now) const;
    // The live view was drawn and left these inputs (null: another view was drawn).
    void drawn(std::unique_ptr<Inputs> after);

private:
    std::unique_ptr<Inputs> last;
};
