#pragma once
#include <QSizeF>

class ShowDataHost;
struct RenderContext;
struct ViewSettings;

// The rendering procedure of the window's picture: keeps the window in order (placement,
// font, navigation list, picture and panel, button row), measures the target, then draws the
// live view or the selected file view onto ctx.target. A failing step is skipped; nothing
// escapes. Printing renders the file view through PrintJob instead.
namespace ShowData {
void run(ShowDataHost& host, RenderContext& ctx);

// The steps of a render that other handlers reuse.
// The file location is listed again only when it may have changed, and the list measured
// again only when it or the font (of `font`) changed.
void keepNavigationList(ShowDataHost& host, const ViewSettings& font);
void layoutLiveRow(ShowDataHost& host);
void layoutFileRow(ShowDataHost& host);
// The file row without Delete, for the history.
void layoutHistoryRow(ShowDataHost& host);

// Smallest window of the normal state, twips.
constexpr double kMinWindowWidth = 10000;
constexpr double kMinWindowHeight = 4000;
// The size a normal window is given after a resize.
QSizeF limitedSize(QSizeF twips);
}
