#include "ShowData.h"

#include "FileView.h"
#include "LiveView.h"
#include "NavigationList.h"
#include "PictureDrag.h"
#include "RenderFrame.h"
#include "ShowDataHost.h"
#include "common/Guarded.h"
#include "ListingWatch.h"
#include "common/NativeFile.h"

#include <QSet>
#include <algorithm>
#include <array>

namespace {

using NavigationList::kConnect;
using NavigationList::kFirstFile;
using NavigationList::kHistory;
using NavigationList::kSettings;

QStringList downloadFiles(const QString& location)
{
    if (location.isEmpty())
        return {};
    return NativeFile::filesEndingWith(location, QStringLiteral(".csv"));
}

// Lists the file location: new files are appended, entries whose files have gone are dropped.
// True when the list changed.
bool listLocation(ShowDataHost& host)
{
    const QStringList files = downloadFiles(host.fileLocation());
    const QSet<QString> present(files.begin(), files.end());
    bool changed = false;
    for (int i = host.listCount() - 1; i >= kFirstFile; --i) {
        if (!present.contains(host.listItem(i))) {
            host.listRemove(i);
            changed = true;
        }
    }
    QSet<QString> listed;
    for (int i = kFirstFile; i < host.listCount(); ++i)
        listed.insert(host.listItem(i));
    for (const QString& name : files) {
        if (listed.contains(name))
            continue;
        host.listAdd(name);
        listed.insert(name);
        changed = true;
    }
    return changed;
}

// Lists the location when it may have changed since it was last listed.
bool listLocationIfChanged(ShowDataHost& host)
{
    const QString location = host.fileLocation();
    const QDateTime modified = location.isEmpty() ? QDateTime() : NativeFile::modified(location);
    if (!host.listingWatch().listingDue(location, modified, QDateTime::currentDateTime()))
        return false;
    return listLocation(host);
}

void sizeList(ShowDataHost& host, bool listChanged, const ViewSettings& font)
{
    const QString fontKey = font.fontName + QLatin1Char('/') + QString::number(font.fontSize);
    if (host.listingWatch().widthDue(listChanged, host.listCount(), fontKey)) {
        double width = std::max(1000.0, host.historyBarWidth());
        for (int i = 0; i < host.listCount(); ++i)
            width = std::max(width, host.windowTextWidth(host.listItem(i) + QStringLiteral("XX")));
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
    bool changed = false;
    if (host.listIndex() < 0) {
        // The first render: the live view and the settings; the files follow next time.
        if (host.listCount() == 0) {
            host.listAdd(NavigationList::connectText());
            host.listAdd(NavigationList::settingsText());
            host.listAdd(NavigationList::historyText());
            changed = true;
        }
        host.listSelect(kConnect);
    } else if (!NavigationList::isFile(host.listIndex())) {
        guarded([&] { changed = listLocationIfChanged(host); });
    }
    guarded([&] { sizeList(host, changed, font); });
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
