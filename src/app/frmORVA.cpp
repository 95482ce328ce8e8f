#include "frmORVA.h"

#include "DownloadFlow.h"
#include "EditorMirror.h"
#include "FileCommands.h"
#include "FileNotices.h"
#include "HistoryBar.h"
#include "PicturePanel.h"
#include "PictureWidget.h"
#include "SettingsPanel.h"
#include "SettingsRestore.h"
#include "StartUp.h"
#include "WidgetPrompts.h"
#include "common/CurrencySymbol.h"
#include "common/FileName.h"
#include "common/Guarded.h"
#include "common/SettingsSchema.h"
#include "files/AnnotationFile.h"
#include "link/LoggerLink.h"
#include "views/FileLoadStage.h"
#include "views/ImageTarget.h"
#include "views/LiveView.h"
#include "views/NavigationList.h"
#include "views/RenderContext.h"
#include "views/RenderSetup.h"
#include "views/ShowData.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <cmath>
#include <utility>

namespace {

double screenTwipsPerPixel()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    return 1440.0 / (dpi > 0 ? dpi : 96.0);
}

double screenRatio()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

}

frmORVA::frmORVA(WindowOptions opts)
    : options(std::move(opts)), ownClock(options.clock ? nullptr : new SystemClock),
      ownPrompts(options.prompts ? nullptr : new WidgetPrompts(this)),
      clock(options.clock ? *options.clock : *ownClock), prompts(options.prompts ? *options.prompts : *ownPrompts),
      loggerLink(std::make_unique<LoggerLink>(clock, options.hid, options.serial)),
      file(std::make_unique<LoadedFile>()), tpp(screenTwipsPerPixel()), placement(*this, store, tpp)
{
    setObjectName(QStringLiteral("frmORVA"));
    setWindowTitle(QStringLiteral("ORVA"));
    buildControls();
    connectControls();
    wireLink();
    startUp();
}

frmORVA::~frmORVA()
{
    // A signal ends the event loop without closing the window: what can be stored still is,
    // and nobody is asked any more.
    guarded([&] {
        if (mainCycle)
            mainCycle->pendingEdits().storeAll();
    });
    // Window end: the USB library lets go of the window.
    guarded([&] { DisconnectHid(); });
}

int frmORVA::px(double twips) const { return int(std::lround(twips / tpp)); }

void frmORVA::buildControls()
{
    auto* central = new QWidget(this);
    setCentralWidget(central);
    LogList = new NavigationPanel(tpp, central);
    GPic = new PictureWidget(tpp, screenRatio(), central);
    SettingsPic = new SettingsPanel(store, prompts, tpp, central);
    SettingsPic->hide();
    historyBar = new HistoryBar(tpp, central);
    mirror = new EditorMirror(editors, *GPic, this);
    picture = new PicturePanel(*GPic, *central, this);
    downloads = new DownloadFlow(*loggerLink, prompts, *SettingsPic, editors, *GPic->button(FrameButton::Download), this);
    fileCommands = new FileCommands(prompts, *SettingsPic, *LogList, *GPic, this);
    notices = new FileNotices(prompts, *SettingsPic->ChkHistory, this);
    lineBox = new QLineEdit(this);
    lineBox->hide();
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(200);
    TickNow = new QTimer(this);
    TickNow->setSingleShot(true);
    TickNow->setInterval(0);
    placement.startAtDesign();
}

void frmORVA::connectControls()
{
    connect(LogList, &NavigationPanel::chosen, this, &frmORVA::listClicked);
    connect(SettingsPic, &SettingsPanel::fontChosen, this, [this] { requestRender(); });
    connect(historyBar, &HistoryBar::changed, this, [this] {
        timeAxis.reset(); // another period starts whole
        setPictureTop(0);
        requestRender();
    });
    for (int k = 0; k < kViewButtons; ++k)
        connect(GPic->buttons[size_t(k)], &QPushButton::clicked, this, [this] { requestRender(); });
    connect(GPic->button(FrameButton::Download), &QPushButton::clicked, this, &frmORVA::downloadClicked);
    GPic->button(FrameButton::Download)->installEventFilter(this);
    connect(GPic->button(FrameButton::Reset), &QPushButton::clicked, this, &frmORVA::resetClicked);
    connect(GPic->button(FrameButton::Print), &QPushButton::clicked, this, &frmORVA::printClicked);
    connect(GPic->button(FrameButton::Copy), &QPushButton::clicked, this, &frmORVA::copyClicked);
    connect(GPic->button(FrameButton::Delete), &QPushButton::clicked, this, &frmORVA::deleteClicked);
    connect(picture, &PicturePanel::usbEndAsked, this, &frmORVA::DisconnectHid);
    // Zoom and pan redraw at once, so that a drag follows the pointer.
    picture->followTimeAxis(timeAxis, [this] { ShowData(); });
    // The keys win over the list's own use of them while a time axis shows; a box being typed
    // in keeps its own.
    for (int key : TimeAxisControl::keys()) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setEnabled(false);
        connect(shortcut, &QShortcut::activated, this, [this, key] {
            if (timeAxis.key(key))
                ShowData();
        });
        axisKeys.push_back(shortcut);
    }
    connect(downloads, &DownloadFlow::renderWanted, this, &frmORVA::requestRender);
    // The list follows the file location as soon as a reading comes, not at the next render.
    connect(&folders, &FolderListing::ready, this, [this] {
        guarded([&] { ShowData::keepNavigationList(*this, SettingsPic->viewSettings()); });
    });
    for (QTimer* timer : {Timer1, TickNow})
        connect(timer, &QTimer::timeout, this, [this] { guarded([&] { mainCycle->tick(); }); });
}

void frmORVA::wireLink()
{
    LoggerLink& l = *loggerLink;
    l.queueDrained = [this] {
        downloads->queueDrained();
        historySource.forget(); // the download went into the history
        if (LogList->currentRow() == NavigationList::kConnect) {
            requestRender();
            tickAtOnce();
        }
    };
    l.renderWanted = [this] {
        requestRender();
        tickAtOnce();
    };
    l.showMessage = [this](const QString& text) { showMessage(text); };
    l.downloadFailed = [this](const QString& text) { downloads->failed(text); };
    l.liveViewShown = [this] { return LogList->currentRow() == NavigationList::kConnect; };
    l.unitOption = [this] { return SettingsPic->unit(); };
}

// --- start-up -------------------------------------------------------------------------

void frmORVA::startUp()
{
    SettingsRestore settings(store, *SettingsPic);
    guarded([&] { GPic->createRowCopies(); mirror->connectRows(); });
    guarded([&] { settings.scanBoxes(); });
    guarded([&] { placement.restore(); });
    guarded([&] { settings.fileLocation(); });
    guarded([&] {
        CurrencySymbol = CurrencySymbol::of();
        SettingsPic->CurrLabel->setText(CurrencySymbol);
    });
    guarded([&] { showProductPicture(); });
    guarded([&] { settings.defaults(); });
    guarded([&] {
        StartUp::makeFileLocation(SettingsPic->FileBox->text(), SettingsSchema::defaultFileLocation());
    });
    guarded([&] { settings.unit(); });
    guarded([&] { placement.repair(); });
    guarded([&] { settings.font(); });
    guarded([&] { settings.tariff(); });
    // The cycle takes the time of day for the daily log's windows as it is built.
    mainCycle = std::make_unique<MainCycle>(clock, *loggerLink, *this);
    mainCycle->RedrawPending = mainCycle->RedrawPending || pendingBeforeCycle;
    if (options.startTimer) {
        Timer1->start();
        TickNow->start(); // the first view is drawn and the USB library connected now
    }
}

// While a USB logger is there the link's news is acted on now, not at the next tick: a
// logger just found is polled, a download's first question goes out, the live view shows the
// answers. Over USB each question follows the last answer at once anyway; an RS-232
// logger's questions keep the tick's pace.
void frmORVA::tickAtOnce()
{
    if (Timer1->isActive() && loggerLink->state().UsbLoggerPresent)
        TickNow->start();
}

void frmORVA::showProductPicture()
{
    const auto found = StartUp::findProductPicture(options.executableFolder);
    if (!found)
        return;
    setWindowTitle(found->caption);
    picture->showLogo(found->path);
}

// --- rendering ------------------------------------------------------------------------

void frmORVA::requestRender()
{
    if (mainCycle)
        mainCycle->RedrawPending = true;
    else
        pendingBeforeCycle = true;
}

bool frmORVA::redrawPending() const { return mainCycle ? mainCycle->RedrawPending : pendingBeforeCycle; }

void frmORVA::fillContext(RenderContext& ctx)
{
    RenderSetup setup;
    setup.settings = SettingsPic->viewSettings();
    setup.view = GPic->selectedView();
    // The boxes take the chosen font first: measured in the old one, the first render
    // after a font change would space the rows for the old font.
    applyFont(setup.settings.fontName, setup.settings.fontSize);
    setup.boxHeight = lineBox->sizeHint().height() * tpp;
    setup.minimumHeight = innerHeight();
    setup.resizePicture = [this](double twips) { GPic->setHeightTwips(twips); };
    setup.fitPictureWidth = [this](double twips) { GPic->fitWidthTwips(twips); };
    setup.link = loggerLink.get();
    setup.clock = &clock;
    setup.applyTo(ctx);
    ctx.loadCache = &loadCache;
    if (listIndex() >= NavigationList::kHistory)
        ctx.range = timeAxis.range();
    ctx.pendingEdits = [this](const AnnotationEdits::Target& shown) {
        return mainCycle ? mainCycle->pendingEdits().of(shown) : nullptr;
    };
    picture->describeLogo(ctx);
}

// The edits typed since the last tick, before a render (or a print) fills the boxes again
// and clears their marks.
void frmORVA::takePendingEdits()
{
    if (mainCycle)
        mainCycle->pendingEdits().take();
}

void frmORVA::ShowData()
{
    takePendingEdits();
    RenderContext ctx(GPic->image(), editors, loggerLink->state(), *file);
    guarded([&] { fillContext(ctx); });
    const bool live = listIndex() == 0 && isVisible() && !isMinimized();
    const QSizeF window(innerWidth(), innerHeight());
    if (live && liveRedraw.unchanged(*LiveRedraw::inputsOf(ctx, window, listWidth()))) {
        // Nothing the live view shows has changed: the picture stays. The list still
        // follows the file location, an RS-232 logger's clock is still checked, and the
        // next tick asks again, as a drawn live view does.
        guarded([&] { ShowData::keepNavigationList(*this, ctx); });
        guarded([&] { LiveView::keepUp(ctx); });
        requestRender();
        return;
    }
    ShowData::run(*this, ctx);
    liveRedraw.drawn(live && listIndex() == 0 ? LiveRedraw::inputsOf(ctx, QSizeF(innerWidth(), innerHeight()), listWidth())
                                              : nullptr);
}

void frmORVA::renderDone(RenderContext& ctx)
{
    timeAxis.shown(ctx);
    for (QShortcut* key : axisKeys)
        key->setEnabled(timeAxis.hasAxis());
    shownTarget.reset();
    const bool fileShown = NavigationList::isFile(listIndex());
    if (fileShown)
        shownTarget = FileLoadStage::targetOf(ctx);
    if (fileShown && !ctx.noData) {
        // Only a memory-image file's render writes the listing.
        if (file->FileFormat == 2)
            notices->listingWritten(ctx.listingFailure);
        notices->fileShown(FileLoadStage::pathOf(ctx));
    }
    guarded([&] { mirror->show(); });
    guarded([&] { picture->placeLogo(ctx); });
    GPic->showChanges();
}

// --- ShowDataHost ---------------------------------------------------------------------

bool frmORVA::windowMinimized() const { return isMinimized(); }
bool frmORVA::windowVisible() const { return isVisible(); }
bool frmORVA::windowNormal() const { return placement.normal(); }
void frmORVA::storePlacement() { placement.store(); }
double frmORVA::innerWidth() const { return centralWidget()->width() * tpp; }
double frmORVA::innerHeight() const { return centralWidget()->height() * tpp; }

QFont frmORVA::controlsFont(const QFont& fallback) const
{
    return windowFont.family().isEmpty() ? fallback : windowFont;
}

void frmORVA::applyFont(const QString& name, double size)
{
    const QString key = name + QLatin1Char('/') + QString::number(size);
    if (key == appliedFont)
        return;
    appliedFont = key;
    QFont font(name);
    font.setPointSizeF(size > 0 ? size : 12);
    windowFont = font;
    // Lists, text boxes, pictures, buttons, option buttons and labels; check boxes keep theirs.
    LogList->setFont(font);
    picture->applyFont(font);
    lineBox->setFont(font);
    SettingsPic->applyFont(font);
}

int frmORVA::listCount() const { return LogList->count(); }
QString frmORVA::listItem(int index) const { return LogList->entry(index); }
int frmORVA::listIndex() const { return LogList->currentRow(); }
void frmORVA::listAdd(const QString& text) { LogList->addEntry(text); }
void frmORVA::listRemove(int index) { LogList->removeEntry(index); }
void frmORVA::listSelect(int index) { LogList->choose(index); }
double frmORVA::listWidth() const { return LogList->widthTwips(); }
void frmORVA::setListWidth(double width) { LogList->setWidthTwips(width); }
void frmORVA::setListHeight(double height) { LogList->setHeightTwips(height); }
double frmORVA::windowTextWidth(const QString& text) const
{
    return QFontMetricsF(controlsFont(LogList->font())).horizontalAdvance(text) * tpp;
}
QString frmORVA::fileLocation() const { return SettingsPic->FileBox->text(); }

void frmORVA::placePicture(double left, double top, double width) { picture->place(left, top, width); }
double frmORVA::pictureTop() const { return picture->top(); }
void frmORVA::setPictureTop(double top) { picture->setTop(top); }

void frmORVA::placeSettings(double left, double top, double width, double height)
{
    SettingsPic->setGeometry(px(left), px(top), px(width), px(height));
}

void frmORVA::showSettings(bool settings)
{
    SettingsPic->setVisible(settings);
    GPic->setVisible(!settings);
}

double frmORVA::pictureInnerWidth() const { return GPic->widthTwips(); }
void frmORVA::hideLogo() { picture->hideLogo(); }
void frmORVA::setButtonVisible(FrameButton button, bool visible) { picture->setButtonVisible(button, visible); }
void frmORVA::placeButton(FrameButton button, double left, double width)
{
    picture->placeButton(button, left, width, controlsFont(GPic->font()));
}
double frmORVA::buttonHeight(FrameButton button) const { return picture->buttonHeight(button); }
void frmORVA::placeProgress(double left, double top, double width, double height)
{
    picture->placeProgress(left, top, width, height);
}
ViewButton frmORVA::selectedView() const { return GPic->selectedView(); }
void frmORVA::selectView(ViewButton view) { GPic->selectView(view); }
bool frmORVA::serialLoggerSeen() const { return loggerLink->state().SerialLoggerSeen; }
void frmORVA::normalCursor() { unsetCursor(); }

// --- MainCycleHost --------------------------------------------------------------------

int frmORVA::selectedIndex() const { return LogList->currentRow(); }
bool frmORVA::usbEnabled() const { return SettingsPic->ChkUSB->isChecked(); }
bool frmORVA::rs232Enabled() const { return SettingsPic->chkRS232->isChecked(); }
std::array<PortRecord, 31>& frmORVA::ports() { return file->Ports; }

AnnotationFile::EditsWritten frmORVA::writeEdits(const AnnotationEdits& edits, int waitMs)
{
    return AnnotationFile::writeEdits(edits, QLocale(), waitMs);
}

void frmORVA::showEditors()
{
    guarded([&] { mirror->show(); });
}

double frmORVA::historyBarHeight() const { return historyBar->heightTwips(); }
double frmORVA::historyBarWidth() const { return historyBar->widthTwips(); }

void frmORVA::placeHistoryBar(double top, double width, bool shown)
{
    if (shown) {
        historyBar->place(top, width);
        historyBar->show();
        historyBar->raise();
    }
    historyBar->setVisible(shown);
}

const UsageSeries* frmORVA::historySeries(QString* why)
{
    const std::vector<LoggerHours> held = historySource.loggers(why);
    historyBar->setLoggers(held);
    const HistoryPeriod period = historyBar->period(clock.now().date());
    return historySource.series({historyBar->logger(), period.from(), period.to()}, held, why);
}

void frmORVA::showMessage(const QString& text) { prompts.message(text, QString()); }
void frmORVA::setNameBoxBackground(int row, const QColor& colour) { picture->setNameBoxBackground(row, colour); }
bool frmORVA::progressShown() const { return picture->progressShown(); }
void frmORVA::setProgress(bool shown, int scaleWidth, int filled) { picture->setProgress(shown, scaleWidth, filled); }

// --- handlers -------------------------------------------------------------------------

void frmORVA::listClicked()
{
    // Pending edits of a file left behind are stored for that file; the live table's marks go.
    if (mainCycle)
        mainCycle->pendingEdits().leaveShownFile();
    editors.clearMarks();
    // Coming back to the history shows what it holds now; another entry starts whole.
    historySource.forget();
    timeAxis.reset();
    // The chosen item starts at its top, however far the one before was moved.
    setPictureTop(0);
    requestRender();
}

bool frmORVA::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == GPic->button(FrameButton::Download) && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        ShiftDownload = (mouse->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) ==
                        Qt::ShiftModifier;
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmORVA::downloadClicked() { downloads->downloadClicked(ShiftDownload); }
void frmORVA::resetClicked() { downloads->resetClicked(); }

void frmORVA::printClicked()
{
    takePendingEdits();
    RenderContext ctx(GPic->image(), editors, loggerLink->state(), *file);
    fillContext(ctx);
    ctx.picture = &GPic->image();
    if (LogList->currentRow() == NavigationList::kHistory) {
        // The period shown, as the last render read it; none: nothing to print.
        QString why;
        ctx.series = historySeries(&why);
        if (!ctx.series) {
            showMessage(why);
            return;
        }
        ctx.fileName = QStringLiteral("History.CSV"); // names the PDF offered
    } else {
        ctx.fileName = listItem(LogList->currentRow());
    }
    fileCommands->print(ctx);
}

void frmORVA::copyClicked() { fileCommands->copy(GPic->selectedView(), *file, editors); }
void frmORVA::deleteClicked() { fileCommands->deleteSelected(); }

void frmORVA::DisconnectHid() { loggerLink->DisconnectHid(); }

void frmORVA::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (isMinimized())
        return;
    placement.holdLeastSize();
    requestRender();
}

void frmORVA::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Coming back from the task bar asks for a new render.
    if (event->type() == QEvent::WindowStateChange && !isMinimized())
        requestRender();
}

void frmORVA::closeEvent(QCloseEvent* event)
{
    if (!readyToQuit()) {
        event->ignore();
        return;
    }
    guarded([&] { DisconnectHid(); });
    QMainWindow::closeEvent(event);
}

// Closing would lose a running download and the edits not stored yet without a word. The
// edits are stored first; only when the user agrees to every loss is anything given up.
bool frmORVA::readyToQuit()
{
    std::vector<PendingEdits::Unstored> unstored;
    guarded([&] {
        if (mainCycle)
            unstored = mainCycle->pendingEdits().storeAll();
    });
    if (!downloads->quitAgreed())
        return false;
    for (const PendingEdits::Unstored& edits : unstored) {
        const QString name = FileName::shown(QFileInfo(edits.downloadPath).fileName());
        if (!prompts.askYesNo(QStringLiteral("Edits of ") + name + QStringLiteral(" could not be saved: ") +
                                  edits.reason + QStringLiteral(". Quit and lose them?"),
                              QStringLiteral("Quit")))
            return false;
    }
    loggerLink->cancelDownload(); // one running was agreed to be lost
    if (mainCycle)
        mainCycle->pendingEdits().drop();
    return true;
}
