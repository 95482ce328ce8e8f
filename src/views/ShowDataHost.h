#pragma once
#include "RenderContext.h"

#include <QString>

class FolderListing;
class ListingWatch;

// The buttons of the picture's button row.
// The view buttons first, in ViewButton's order.
enum class FrameButton { Totals, Detail, Daily, Hourly, Weekdays, Figures, Download, Reset, Print, Copy, Delete };
constexpr int kViewButtons = int(ViewButton::Figures) + 1;

// What the render frame needs from the main window. Positions and sizes are twips.
class ShowDataHost {
public:
    virtual ~ShowDataHost() = default;

    // Window state and placement.
    virtual bool windowMinimized() const = 0;
    virtual bool windowVisible() const = 0;
    // Neither minimised nor maximised.
    virtual bool windowNormal() const = 0;
    virtual void storePlacement() = 0;
    virtual double innerWidth() const = 0;
    virtual double innerHeight() const = 0;
    // The chosen font for the window's controls and the font button's caption.
    virtual void applyFont(const QString& name, double size) = 0;

    // The navigation list.
    virtual int listCount() const = 0;
    virtual QString listItem(int index) const = 0;
    virtual int listIndex() const = 0; // -1: nothing selected
    virtual void listAdd(const QString& text) = 0;
    virtual void listRemove(int index) = 0;
    // Selects an item and runs the list's click handling.
    virtual void listSelect(int index) = 0;
    virtual double listWidth() const = 0;
    virtual void setListWidth(double width) = 0;
    virtual void setListHeight(double height) = 0;
    // Width of a text in the window's font.
    virtual double windowTextWidth(const QString& text) const = 0;
    virtual QString fileLocation() const = 0;
    // What the list's last reading and measuring were made of, and the files waiting to be added.
    virtual ListingWatch& listingWatch() = 0;
    // The readings of the file location.
    virtual FolderListing& folderListing() = 0;

    // The picture and the settings panel.
    virtual void placePicture(double left, double top, double width) = 0;
    // Where the picture's top stands now (0, or above the window's top after a drag or the wheel).
    virtual double pictureTop() const = 0;
    virtual void setPictureTop(double top) = 0;
    virtual void placeSettings(double left, double top, double width, double height) = 0;
    // true: the settings panel shows and the picture hides; false the reverse.
    virtual void showSettings(bool settings) = 0;
    virtual double pictureInnerWidth() const = 0;
    virtual void hideLogo() = 0;

    // The button row: tops stay at 0 and heights as they are.
    virtual void setButtonVisible(FrameButton button, bool visible) = 0;
    virtual void placeButton(FrameButton button, double left, double width) = 0;
    virtual double buttonHeight(FrameButton button) const = 0;
    virtual void placeProgress(double left, double top, double width, double height) = 0;
    virtual ViewButton selectedView() const = 0;
    // Selects a view button and runs its click handling.
    virtual void selectView(ViewButton view) = 0;

    // The history's period bar, below the list while the History entry is chosen.
    virtual double historyBarHeight() const { return 0; }
    virtual double historyBarWidth() const { return 0; }
    virtual void placeHistoryBar(double /*top*/, double /*width*/, bool /*shown*/) {}
    // The period the bar chose; null, with the reason in *why, when there is none to show.
    virtual const UsageSeries* historySeries(QString* why)
    {
        *why = QStringLiteral("There is no history here.");
        return nullptr;
    }

    virtual bool serialLoggerSeen() const = 0;
    virtual void normalCursor() = 0;
    // The render has finished; the window shows what the views left in the context.
    virtual void renderDone(RenderContext& ctx) = 0;
};
