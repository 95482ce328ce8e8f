#pragma once
#include "RenderContext.h"
#include "ViewSettings.h"

#include <QLocale>
#include <QString>
#include <functional>
#include <optional>

class Clock;
class LoggerLink;

// Everything a render is set up from. The window and every command fill one and apply it,
// so that a view comes out the same wherever it is drawn.
struct RenderSetup {
    ViewSettings settings;
    ViewButton view = ViewButton::Totals;
    QLocale locale;
    // File views: the selected download file, in settings.fileLocation.
    QString fileName;
    // File views: a period of the history to show instead of a file (null: the file).
    const UsageSeries* series = nullptr;
    // File views: the stretch of time they show (none: all of it).
    std::optional<InstantRange> range;
    // The smallest one-line box in the chosen font, twips, as measured by whoever owns the
    // boxes (0: keep the editors' own). The rows of the Totals and the live view follow it.
    double boxHeight = 0;
    // The picture is made at least this tall before a view sizes it (the window's inner
    // height), twips; 0 leaves the picture as it is.
    double minimumHeight = 0;
    // Makes the picture this many twips tall, keeping what is drawn; empty when the picture
    // keeps its size.
    std::function<void(double twips)> resizePicture;
    // Makes the picture as wide as the larger of this many twips and the window's room for
    // it; empty when the picture keeps its width.
    std::function<void(double twips)> fitPictureWidth;
    // The live view's link and the computer's clock (may be null when no link is shown).
    LoggerLink* link = nullptr;
    const Clock* clock = nullptr;

    // Puts all of it into ctx.
    void applyTo(RenderContext& ctx) const;
};
