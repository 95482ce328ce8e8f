#include "ShowData.h"

#include "FileView.h"
#include "LiveView.h"
#include "NavigationList.h"
#include "PictureDrag.h"
#include "RenderFrame.h"
#include "ShowDataHost.h"
#include "common/Guarded.h"
#include "FolderListing.h"
#include "ListingWatch.h"

#include <QSet>
#include <algorithm>
#include <array>
#include <optional>

namespace {

using NavigationList::kConnect;
using NavigationList::kFirstFile;
using NavigationList::kHistory;
using NavigationList::kSettings;

// What a listing changed of the list.
struct ListChange {
    bool measureWhole = false; // entries went, or the list began
    QStringList added;
};

// Drops the entries whose files are not in the reading.
bool dropGone(ShowDataHost& host, const QSet<QString>& present)
{
    bool dropped = false;
    for (int i = host.listCount() - 1; i >= kFirstFile; --i) {
        if (!present.contains(host.listItem(i))) {
            host.listRemove(i);
            dropped = true;
        }
    }
    return dropped;
}

// The files of the reading that are not listed, in the reading's order.
QStringList unlisted(ShowDataHost& host, const FolderReading& reading)
{
    QSet<QString> listed;
    for (int i = kFirstFile; i < host.listCount(); ++i)
        listed.insert(host.listItem(i));
    QStringList added;
    for (const QString& name : reading.files) {
        if (!listed.contains(name)) {
            added << name;
            listed.insert(name);
        }
    }
    return added;
}

// Takes a new reading of the location, when one came: entries whose files have gone are
// dropped at once, new files wait to be added. When the list holds just the reading before
// (the usual case), only the files that changed are looked at; otherwise the whole list is
// compared with the reading.
bool takeReading(ShowDataHost& host)
{
    const QString location = host.fileLocation();
    const std::optional<FolderReading> reading = host.folderListing().take(location);
    if (!reading)
        return false;
    ListingWatch& watch = host.listingWatch();
    const bool follows = host.listCount() - kFirstFile + watch.waitingCount() == reading->before;
    if (!follows) {
        const bool dropped = dropGone(host, reading->present);
        watch.wait(location, unlisted(host, *reading));
        return dropped;
    }
    const bool someGone = !reading->gone.isEmpty();
    if (someGone)
        watch.keepWaiting(reading->present);
    const bool dropped = someGone && dropGone(host, reading->present);
    watch.alsoWait(location, reading->added);
    return dropped;
}

// Adds a step of the waiting files; more follow after the window's next events.
QStringList addWaiting(ShowDataHost& host)
{
    FolderListing& folder = host.folderListing();
    ListingWatch& watch = host.listingWatch();
    const QStringList next = watch.nextToAdd(host.fileLocation(), folder.stepSize());
    for (const QString& name : next)
        host.listAdd(name);
    if (watch.hasWaiting())
        folder.moreToAdd();
    return next;
}

QString entryText(const QString& item) { return item + QStringLiteral("XX"); }

// The list as wide as its widest entry. A list that only grew in the font it was measured in
// measures just its new entries.
void sizeList(ShowDataHost& host, const ListChange& change, const ViewSettings& font)
{
    const QString fontKey = font.fontName + QLatin1Char('/') + QString::number(font.fontSize);
    ListingWatch& watch = host.listingWatch();
    const int count = host.listCount();
    const bool grown = !change.measureWhole && watch.measuredAs(count - int(change.added.size()), fontKey);
    if (watch.widthDue(change.measureWhole || !change.added.isEmpty(), count, fontKey)) {
        const auto measure = [&](const QString& text) { return host.windowTextWidth(text); };
        double width = std::max(1000.0, host.historyBarWidth());
        if (grown) {
            width = std::max(width, watch.widest());
            for (const QString& name : change.added)
                width = std::max(width, watch.textWidth(entryText(name), measure));
        } else {
            for (int i = 0; i < count; ++i)
                width = std::max(width, watch.textWidth(entryText(host.listItem(i)), measure));
        }
        watch.measured(width);
        if (width != host.listWidth())
            host.setListWidth(width);
    }
    // The period bar takes the list's bottom while the history shows.
    const bool history = host.listIndex() == kHistory;
    const double bar = history ? host.historyBarHeight() : 0;
    host.setListHeight(host.innerHeight() - bar);
    host.placeHistoryBar(host.innerHeight() - bar, host.listWidth(), history);
}

// Lays out buttons side by side from P/18, each P/9 wide; a row of more than eight narrows
// them so that the last still ends inside P.
struct Slot {
    bool isProgress = false;
    FrameButton button = FrameButton::Totals;
};

void layoutRow(ShowDataHost& host, double P, std::initializer_list<Slot> row)
{
    const double width = P / double(std::max<size_t>(9, row.size() + 1));
    double left = width / 2;
    for (const Slot& slot : row) {
        if (slot.isProgress) {
            const double h = host.buttonHeight(FrameButton::Reset);
            host.placeProgress(left, h / 4, width, h / 2);
        } else {
            host.placeButton(slot.button, left, width);
        }
        left += width;
    }
}

template <typename Buttons>
void setVisible(ShowDataHost& host, const Buttons& buttons, bool visible)
{
    for (FrameButton b : buttons)
        host.setButtonVisible(b, visible);
}

constexpr std::array<FrameButton, 8> kFileOnly = {FrameButton::Delete, FrameButton::Print,  FrameButton::Copy,
                                                  FrameButton::Detail, FrameButton::Daily,  FrameButton::Hourly,
                                                  FrameButton::Weekdays, FrameButton::Figures};

void storePlacement(ShowDataHost& host)
{
    if (host.windowNormal())
        host.storePlacement();
}

void placeAreas(ShowDataHost& host, RenderContext& ctx)
{
    guarded([&] { ctx.target.resetScale(); });
    guarded([&] { ctx.target.clear(); });
    guarded([&] {
        const double left = host.listWidth();
        const double width = host.innerWidth() - left;
        // The live view redraws five times a second: it stays where the user dragged or
        // scrolled it, and keeps a width it widened to for large fonts until it fits its
        // picture again (not narrowed and widened at every render). Every other render
        // starts at the picture's top, as wide as the window's room.
        const bool live = host.listIndex() == kConnect;
        host.placePicture(left, live ? host.pictureTop() : 0, live ? std::max(width, host.pictureInnerWidth()) : width);
        host.placeSettings(left, 0, width, host.innerHeight());
        // The picture's width may have changed: its scale starts again at twips.
        ctx.target.resetScale();
    });
    guarded([&] { host.showSettings(host.listIndex() == kSettings); });
}

void drawFile(ShowDataHost& host, RenderContext& ctx, int index)
{
    guarded([&] { ShowData::layoutFileRow(host); });
    guarded([&] { ctx.editors.hideAll(); });
    // Loading prints "No valid data found in file" at the print position: on the picture that
    // is just below the button row, not where the last render left it or behind the buttons.
    guarded([&] {
        if (!ctx.target.isPrinter())
            ctx.target.setCurrent(0, host.buttonHeight(FrameButton::Totals));
    });
    guarded([&] {
        ctx.fileLocation = host.fileLocation();
        ctx.fileName = host.listItem(index);
        FileView::render(ctx);
    });
    guarded([&] { host.normalCursor(); });
}

// The history's chosen period in the file views, or why there is none.
void drawHistory(ShowDataHost& host, RenderContext& ctx)
{
    guarded([&] { ShowData::layoutHistoryRow(host); });
    guarded([&] { ctx.editors.hideAll(); });
    guarded([&] {
        QString why;
        ctx.series = host.historySeries(&why);
        if (ctx.series) {
            FileView::render(ctx);
            return;
        }
        ctx.target.setCurrent(0, host.buttonHeight(FrameButton::Totals));
        ctx.target.print(why, true);
        ctx.noData = true;
    });
    guarded([&] { host.normalCursor(); });
}

void branch(ShowDataHost& host, RenderContext& ctx)
{
    const int index = host.listIndex();
    ctx.editors.readOnly = index == kHistory;
    if (index == kConnect) {
        guarded([&] { ShowData::layoutLiveRow(host); });
        guarded([&] { LiveView::draw(ctx); });
    } else if (index == kHistory) {
        drawHistory(host, ctx);
    } else if (NavigationList::isFile(index)) {
        drawFile(host, ctx, index);
    }
}

}

namespace ShowData {

void run(ShowDataHost& host, RenderContext& ctx)
{
    bool skip = false;
    guarded([&] { skip = host.windowMinimized() || !host.windowVisible(); });
    if (skip)
        return;
    guarded([&] {
        ctx.windowInnerHeight = host.innerHeight();
        ctx.pictureRoom = host.innerWidth() - host.listWidth();
    });
    guarded([&] { storePlacement(host); });
    guarded([&] { host.applyFont(ctx.fontName, ctx.fontSize); });
    guarded([&] { keepNavigationList(host, ctx); });
    placeAreas(host, ctx);
    guarded([&] {
        host.hideLogo();
        ctx.logoVisible = false;
    });
    guarded([&] { RenderFrame::prepare(ctx); });
    guarded([&] { RenderFrame::startPicture(ctx); });
    branch(host, ctx);
    // The view may have made the picture shorter than the place it was moved to.
    guarded([&] { host.setPictureTop(PictureDrag::clampTop(host.pictureTop(), ctx.pictureHeight, host.innerHeight())); });
    guarded([&] { host.renderDone(ctx); });
}

void keepNavigationList(ShowDataHost& host, const ViewSettings& font)
{
    ListChange change;
    if (host.listIndex() < 0) {
        // The first render: the live view and the settings; the files follow next time.
        if (host.listCount() == 0) {
            host.listAdd(NavigationList::connectText());
            host.listAdd(NavigationList::settingsText());
            host.listAdd(NavigationList::historyText());
            change.measureWhole = true;
        }
        host.listSelect(kConnect);
    } else if (!NavigationList::isFile(host.listIndex())) {
        guarded([&] { change.measureWhole = takeReading(host); });
        guarded([&] { change.added = addWaiting(host); });
    }
    guarded([&] { sizeList(host, change, font); });
}

void layoutLiveRow(ShowDataHost& host)
{
    setVisible(host, kFileOnly, false);
    host.setButtonVisible(FrameButton::Download, true);
    host.setButtonVisible(FrameButton::Reset, host.serialLoggerSeen());
    // Totals is the live view's only view, whatever a file view had chosen; selecting it
    // (again) asks for the next render, so the live view follows the logger.
    host.selectView(ViewButton::Totals);
    // Over the part of the picture the window shows: the live view widens it for large fonts.
    const double P = std::min(host.pictureInnerWidth(), host.innerWidth() - host.listWidth());
    layoutRow(host, P, {{false, FrameButton::Totals}, {false, FrameButton::Download}, {false, FrameButton::Reset}, {true}});
}

void layoutHistoryRow(ShowDataHost& host)
{
    layoutFileRow(host);
    // The history's hours belong to no file: there is nothing to delete.
    host.setButtonVisible(FrameButton::Delete, false);
}

void layoutFileRow(ShowDataHost& host)
{
    setVisible(host, kFileOnly, true);
    host.setButtonVisible(FrameButton::Download, false);
    host.setButtonVisible(FrameButton::Reset, false);
    layoutRow(host, host.pictureInnerWidth(),
              {{false, FrameButton::Totals},
               {false, FrameButton::Detail},
               {false, FrameButton::Daily},
               {false, FrameButton::Hourly},
               {false, FrameButton::Weekdays},
               {false, FrameButton::Figures},
               {false, FrameButton::Print},
               {false, FrameButton::Copy},
               {false, FrameButton::Delete}});
}

QSizeF limitedSize(QSizeF twips)
{
    return {std::max(twips.width(), kMinWindowWidth), std::max(twips.height(), kMinWindowHeight)};
}

}
