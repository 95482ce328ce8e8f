#pragma once
#include "AxisPlace.h"
#include "DrawTarget.h"
#include "EditorRows.h"
#include "PortColours.h"
#include "ViewSettings.h"
#include "common/FileStamp.h"
#include "common/InstantRange.h"
#include "files/AnnotationEdits.h"
#include "link/SerialOpenResult.h"

#include <QLocale>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class LoadCache;
struct LoggerState;
struct LoadedFile;
class UsageSeries;

enum class ViewButton { Totals, Detail, Daily, Hourly, Weekdays, Figures };

// What one render of a view works with: the target, the settings as the controls hold
// them, the link and file state, and the values the frame measured. Stages read and write
// it in the order the frame calls them. The settings (unit, defaults, font, file location)
// are the ViewSettings it derives from.
struct RenderContext : ViewSettings {
    DrawTarget& target;
    EditorRows& editors;
    LoggerState& logger;
    LoadedFile& file;

    ViewButton view = ViewButton::Totals;
    QLocale locale;
    const PortColours& colours = PortColours::standard();

    // File views: the name of the selected download file (in fileLocation).
    QString fileName;
    // File views: a period of the history, shown instead of a file (null: the file).
    const UsageSeries* series = nullptr;
    // File views: the stretch of time they show (none: all of the file or period).
    std::optional<InstantRange> range;
    // Set by the range stage when a range is set: its ends as local day numbers, which the
    // time axes span.
    double rangeStart = 0;
    double rangeEnd = 0;
    // Set by the Detail graph and the daily chart on the screen: where their time axis stands.
    std::optional<AxisPlace> axisPlace;
    // Where a window keeps the file it showed last, so that rendering it again does not read
    // it again (null: every render reads the file).
    LoadCache* loadCache = nullptr;

    // Measured by the frame (LH and CW of "W"); stages may replace them as they describe.
    double LH = 0;
    double CW = 0;
    QString UnitPrefix = QStringLiteral(" ");
    QString UnitSuffix;
    // Set by the file views' frame: the scale width before the horizontal rescale (W) and
    // the text height of "X" after it (CH); CW is then the width of "X".
    double W = 0;
    double CH = 0;

    // The connect page: how opening each serial port went at the link's last scan.
    std::vector<SerialOpenResult> serialPorts;

    // The link's queue, for the RS-232 clock check.
    std::function<bool()> queueEmpty = [] { return true; };
    std::function<void()> addStandardQuestions = [] {};
    // The computer's time of day in seconds since midnight.
    std::function<double()> timeOfDay = [] { return 0.0; };

    // Sets the picture's height in twips at once, keeping what is drawn (screen renders only;
    // the frame provides it). pictureHeight holds the last height set.
    std::function<void(double twips)> setPictureHeight = [this](double twips) { pictureHeight = twips; };
    double pictureHeight = 0;
    // Makes the picture as wide as the larger of this many twips and the room the window
    // gives it (screen renders only; the frame provides it). Elsewhere the target keeps its
    // width.
    std::function<void(double twips)> fitPictureWidth = [](double) {};
    // While printing: the window's picture, for views that also draw there (else nullptr).
    DrawTarget* picture = nullptr;
    // The inner height of the window, twips (for views that size the picture to it).
    double windowInnerHeight = 0;
    // How much of the picture's width the window shows, twips (0: all of it).
    double pictureRoom = 0;
    // The product picture's size in twips, and whether one is loaded.
    bool logoLoaded = false;
    double logoWidth = 0;
    double logoHeight = 0;
    // Out: where the product picture goes and whether it shows (twips in the picture).
    bool logoVisible = false;
    double logoLeft = 0;
    double logoTop = 0;

    // Set by the file loading stage when the file holds no data (the message was printed).
    bool noData = false;
    // Set by the file loading stage: the download file as it was just before it was read
    // (empty when there was none), which edits made in the view belong to.
    std::optional<FileStamp> fileStamp;
    // A window's edits of a file not stored in its side file yet (null: none), which a file
    // view shows over what the side file holds.
    std::function<const AnnotationEdits*(const AnnotationEdits::Target&)> pendingEdits;
    // Set by the file loading stage when the record listing could not be written: the
    // message to tell (which file, and why), else empty.
    QString listingFailure;

    RenderContext(DrawTarget& t, EditorRows& e, LoggerState& l, LoadedFile& f)
        : target(t), editors(e), logger(l), file(f)
    {
    }
};
