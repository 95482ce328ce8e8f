#pragma once
#include "LiveRedraw.h"
#include "MainCycle.h"
#include "TimeAxisControl.h"
#include "NavigationPanel.h"
#include "WindowPlacement.h"
#include "common/SettingsStore.h"
#include "files/LoadedFile.h"
#include "link/Clock.h"
#include "views/EditorRows.h"
#include "views/FolderListing.h"
#include "views/HistorySource.h"
#include "views/ListingWatch.h"
#include "views/LoadCache.h"
#include "views/ShowDataHost.h"

#include <QFont>
#include <QMainWindow>
#include <memory>

class DownloadFlow;
class EditorMirror;
class FileCommands;
class FileNotices;
class HistoryBar;
class HidLibrary;
class LoggerLink;
class PicturePanel;
class PictureWidget;
class Prompts;
class QLineEdit;
class QShortcut;
class QTimer;
class SerialPorts;
class SettingsPanel;

// What the window is built with; tests replace the parts that reach outside.
struct WindowOptions {
    QString executableFolder;  // where the product picture "APP*.JPG" is looked for
    Prompts* prompts = nullptr; // message boxes and dialogs; null: the platform's own
    Clock* clock = nullptr;     // null: the system clock
    HidLibrary* hid = nullptr;  // null: no USB
    SerialPorts* serial = nullptr; // null: no RS-232
    bool startTimer = true;     // Timer1 runs (tests drive ticks by hand)
};

// The main window: it makes the panels (the navigation list, the view picture GPic and the
// settings panel, and the commands of their buttons), wires their events, and holds the
// state the views and the link share.
class frmORVA : public QMainWindow, public ShowDataHost, public MainCycleHost {
    Q_OBJECT
public:
    explicit frmORVA(WindowOptions options = {});
    ~frmORVA() override;

    // ShowData on GPic.
    void ShowData();
    void DisconnectHid();
    void requestRender();
    bool redrawPending() const;
    double twipsPerPixel() const { return tpp; }
    // The window placement in twips (frame position, client size).
    QRectF placementTwips() const { return placement.current(); }

    NavigationPanel* LogList = nullptr;
    PictureWidget* GPic = nullptr;
    SettingsPanel* SettingsPic = nullptr;
    HistoryBar* historyBar = nullptr;
    QTimer* Timer1 = nullptr;
    QString CurrencySymbol;
    bool ShiftDownload = false; // Shift alone was held as the Download button went down
    EditorRows editors;
    LoggerLink& link() { return *loggerLink; }
    MainCycle* cycle() { return mainCycle.get(); }
    LoadedFile& loadedFile() { return *file; }
    // The range zoom, pan or marking left for the shown entry; none: the whole.
    std::optional<InstantRange> shownRange() const { return timeAxis.range(); }

    // ShowDataHost
    bool windowMinimized() const override;
    bool windowVisible() const override;
    bool windowNormal() const override;
    void storePlacement() override;
    double innerWidth() const override;
    double innerHeight() const override;
    void applyFont(const QString& name, double size) override;
    int listCount() const override;
    QString listItem(int index) const override;
    int listIndex() const override;
    void listAdd(const QString& text) override;
    void listRemove(int index) override;
    void listSelect(int index) override;
    double listWidth() const override;
    void setListWidth(double width) override;
    void setListHeight(double height) override;
    double windowTextWidth(const QString& text) const override;
    QString fileLocation() const override;
    ListingWatch& listingWatch() override { return listing; }
    FolderListing& folderListing() override { return folders; }
    void placePicture(double left, double top, double width) override;
    double pictureTop() const override;
    void setPictureTop(double top) override;
    void placeSettings(double left, double top, double width, double height) override;
    void showSettings(bool settings) override;
    double pictureInnerWidth() const override;
    void hideLogo() override;
    void setButtonVisible(FrameButton button, bool visible) override;
    void placeButton(FrameButton button, double left, double width) override;
    double buttonHeight(FrameButton button) const override;
    void placeProgress(double left, double top, double width, double height) override;
    ViewButton selectedView() const override;
    void selectView(ViewButton view) override;
    double historyBarHeight() const override;
    double historyBarWidth() const override;
    void placeHistoryBar(double top, double width, bool shown) override;
    const UsageSeries* historySeries(QString* why) override;
    bool serialLoggerSeen() const override;
    void normalCursor() override;
    void renderDone(RenderContext& ctx) override;

    // MainCycleHost
    int selectedIndex() const override;
    bool usbEnabled() const override;
    bool rs232Enabled() const override;
    EditorRows& editorRows() override { return editors; }
    std::array<PortRecord, 31>& ports() override;
    std::optional<AnnotationEdits::Target> shownFile() const override { return shownTarget; }
    AnnotationFile::EditsWritten writeEdits(const AnnotationEdits& edits, int waitMs) override;
    void showEditors() override;
    void setNameBoxBackground(int row, const QColor& colour) override;
    bool progressShown() const override;
    void setProgress(bool shown, int scaleWidth, int filled) override;
    void renderView() override { ShowData(); }
    void showMessage(const QString& text) override;

    // Handlers of the buttons and the list.
    void listClicked();
    void downloadClicked();
    void resetClicked();
    void printClicked();
    void copyClicked();
    void deleteClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void connectControls();
    void startUp();
    void showProductPicture();
    void wireLink();
    void tickAtOnce();
    void takePendingEdits();
    bool readyToQuit();
    void fillContext(RenderContext& ctx);
    // The font the controls take: the chosen one once a render applied it, else `fallback`.
    QFont controlsFont(const QFont& fallback) const;
    int px(double twips) const;

    WindowOptions options;
    std::unique_ptr<Clock> ownClock;
    std::unique_ptr<Prompts> ownPrompts;
    Clock& clock;
    Prompts& prompts;
    SettingsStore store;
    std::unique_ptr<LoggerLink> loggerLink;
    std::unique_ptr<MainCycle> mainCycle;
    std::unique_ptr<LoadedFile> file;
    double tpp = 15;
    WindowPlacement placement;
    LoadCache loadCache; // the shown file, read once while it stays unchanged
    LiveRedraw liveRedraw; // the live view is drawn only when what it shows changed
    ListingWatch listing;  // the list's width, measured again only when it may have changed, and the files still to add
    FolderListing folders; // the file location, watched and read off the window thread
    EditorMirror* mirror = nullptr;
    PicturePanel* picture = nullptr;
    DownloadFlow* downloads = nullptr;
    FileCommands* fileCommands = nullptr;
    FileNotices* notices = nullptr;
    HistorySource historySource; // the History entry's period, read again when it may have changed
    TimeAxisControl timeAxis;    // the range of the shown file or period, as zoom and pan leave it
    std::vector<QShortcut*> axisKeys;
    QTimer* TickNow = nullptr; // one tick at once, between Timer1's
    bool pendingBeforeCycle = false;
    QFont windowFont;
    QString appliedFont;
    // A one-line box in the chosen font, never shown: the rows are spaced by its height, as the
    // name boxes may take a smaller size that fits a wide name.
    QLineEdit* lineBox = nullptr;
    // The file the last render showed in the row boxes, which edits made there belong to;
    // none after a render of another entry.
    std::optional<AnnotationEdits::Target> shownTarget;
};
