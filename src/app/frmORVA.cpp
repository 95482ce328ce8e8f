#include "frmORVA.h"

#include "EditorMirror.h"
#include "FitFont.h"
#include "PictureWidget.h"
#include "SettingsPanel.h"
#include "StartUp.h"
#include "WidgetPrompts.h"
#include "common/FileName.h"
#include "common/CurrencySymbol.h"
#include "common/Guarded.h"
#include "common/NativeFile.h"
#include "common/NumberText.h"
#include "common/SafeFile.h"
#include "common/SettingsSchema.h"
#include "files/AnnotationFile.h"
#include "link/ConnectAdvice.h"
#include "link/LoggerLink.h"
#include "views/ClipboardText.h"
#include "views/DownloadCompletion.h"
#include "views/FileLoadStage.h"
#include "views/ImageTarget.h"
#include "views/LiveView.h"
#include "views/NavigationList.h"
#include "views/PrintJob.h"
#include "views/RenderContext.h"
#include "views/RenderSetup.h"
#include "views/ShowData.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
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

// The window's design placement, twips: where it stands before anything is stored.
QRectF designPlacement()
{
    auto number = [](Setting key) { return SettingsSchema::defaultText(key).toDouble(); };
    return {number(Setting::WindowLeft), number(Setting::WindowTop), number(Setting::WindowWidth),
            number(Setting::WindowHeight)};
}

}

frmORVA::frmORVA(WindowOptions opts)
    : options(std::move(opts)), ownClock(options.clock ? nullptr : new SystemClock),
      ownPrompts(options.prompts ? nullptr : new WidgetPrompts(this)),
      clock(options.clock ? *options.clock : *ownClock), prompts(options.prompts ? *options.prompts : *ownPrompts),
      loggerLink(std::make_unique<LoggerLink>(clock, options.hid, options.serial)),
      file(std::make_unique<LoadedFile>()), tpp(screenTwipsPerPixel())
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
    LogList = new QListWidget(central);
    LogList->setObjectName(QStringLiteral("LogList"));
    GPic = new PictureWidget(tpp, screenRatio(), central);
    SettingsPic = new SettingsPanel(store, prompts, tpp, central);
    SettingsPic->hide();
    mirror = new EditorMirror(editors, *GPic, this);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(200);
    setMinimumSize(px(ShowData::kMinWindowWidth), px(ShowData::kMinWindowHeight));
    applyPlacement(designPlacement());
}

void frmORVA::connectControls()
{
    connect(LogList, &QListWidget::currentRowChanged, this, [this](int) { listClicked(); });
    connect(LogList, &QListWidget::itemClicked, this, [this](QListWidgetItem*) { listClicked(); });
    connect(SettingsPic, &SettingsPanel::fontChosen, this, [this] { requestRender(); });
    for (int k = 0; k < 5; ++k)
        connect(GPic->buttons[size_t(k)], &QPushButton::clicked, this, [this] { requestRender(); });
    connect(GPic->button(FrameButton::Download), &QPushButton::clicked, this, &frmORVA::downloadClicked);
    GPic->button(FrameButton::Download)->installEventFilter(this);
    connect(GPic->button(FrameButton::Reset), &QPushButton::clicked, this, &frmORVA::resetClicked);
    connect(GPic->button(FrameButton::Print), &QPushButton::clicked, this, &frmORVA::printClicked);
    connect(GPic->button(FrameButton::Copy), &QPushButton::clicked, this, &frmORVA::copyClicked);
    connect(GPic->button(FrameButton::Delete), &QPushButton::clicked, this, &frmORVA::deleteClicked);
    GPic->mouseDown = [this](QMouseEvent* e) { pictureMouseDown(e); };
    GPic->mouseMove = [this](QMouseEvent* e) { pictureMouseMove(e); };
    GPic->wheel = [this](QWheelEvent* e) { pictureWheel(e); };
    GPic->mouseUp = [this](QMouseEvent* e) {
        if (e->button() == Qt::LeftButton)
            drag.mouseUp();
    };
    connect(Timer1, &QTimer::timeout, this, [this] {
        guarded([&] { mainCycle->tick(); });
    });
}

void frmORVA::wireLink()
{
    LoggerLink& l = *loggerLink;
    l.queueDrained = [this] { queueDrained(); };
    l.renderWanted = [this] { requestRender(); };
    l.showMessage = [this](const QString& text) { prompts.message(text, QString()); };
    l.downloadFailed = [this](const QString& text) {
        downloadEnded();
        prompts.message(text, QString());
    };
    l.liveViewShown = [this] { return LogList->currentRow() == NavigationList::kConnect; };
    l.unitOption = [this] { return SettingsPic->unit(); };
}

void frmORVA::queueDrained()
{
    const auto result = DownloadCompletion::finish(*loggerLink, editors, SettingsPic->viewSettings());
    if (result) {
        downloadEnded();
        prompts.message(result->message, QString());
        if (!result->warning.isEmpty())
            prompts.message(result->warning, QString());
    }
    if (LogList->currentRow() == NavigationList::kConnect)
        requestRender();
}

// --- start-up -------------------------------------------------------------------------

void frmORVA::startUp()
{
    guarded([&] { GPic->createRowCopies(); mirror->connectRows(); });
    guarded([&] { restoreScanBoxes(); });
    guarded([&] { restorePlacement(); });
    guarded([&] { SettingsPic->FileBox->setText(store.read(Setting::FileLocation)); });
    guarded([&] {
        CurrencySymbol = CurrencySymbol::of();
        SettingsPic->CurrLabel->setText(CurrencySymbol);
    });
    guarded([&] { showProductPicture(); });
    guarded([&] {
        SettingsPic->VoltDefault->setText(store.read(Setting::VoltDefault));
        SettingsPic->PFDefault->setText(store.read(Setting::PFDefault));
        SettingsPic->CurrDefault->setText(store.read(Setting::CurrDefault));
    });
    guarded([&] {
        StartUp::makeFileLocation(SettingsPic->FileBox->text(), SettingsSchema::defaultFileLocation());
    });
    guarded([&] { restoreUnit(); });
    guarded([&] { applyPlacement(StartUp::repairPlacement(placementTwips())); });
    guarded([&] { restoreFont(); });
    // The cycle takes the time of day for the daily log's windows as it is built.
    mainCycle = std::make_unique<MainCycle>(clock, *loggerLink, *this);
    mainCycle->RedrawPending = mainCycle->RedrawPending || pendingBeforeCycle;
    if (options.startTimer)
        Timer1->start();
}

void frmORVA::restoreScanBoxes()
{
    auto restore = [this](QCheckBox* box, Setting key) { box->setChecked(store.switchedOn(key)); };
    guarded([&] { restore(SettingsPic->ChkUSB, Setting::ScanUSB); });
    guarded([&] { restore(SettingsPic->chkRS232, Setting::ScanRS232); });
    guarded([&] { restore(SettingsPic->ChkHistory, Setting::KeepHistory); });
}

void frmORVA::restorePlacement()
{
    QRectF place = placementTwips();
    // A value beyond every screen is not used: a window a million pixels wide takes gigabytes,
    // one placed past the desktop cannot be seen. The design placement always fits.
    QRectF desktop = designPlacement().united(QRectF(0, 0, 1, 1));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect all = screen->virtualGeometry();
        desktop = desktop.united(QRectF(all.x() * tpp, all.y() * tpp, all.width() * tpp, all.height() * tpp));
    }
    // Nothing stored reads as the design placement, which the window still has.
    auto value = [this](Setting key, double current, double most) {
        const auto stored = NumberText::toSingle(store.read(key));
        return stored && std::isfinite(*stored) && *stored <= most ? double(*stored) : current;
    };
    // Top, left, height, width, each on its own.
    place.moveTop(value(Setting::WindowTop, place.top(), desktop.bottom()));
    place.moveLeft(value(Setting::WindowLeft, place.left(), desktop.right()));
    place.setHeight(value(Setting::WindowHeight, place.height(), desktop.height()));
    place.setWidth(value(Setting::WindowWidth, place.width(), desktop.width()));
    applyPlacement(place);
}

void frmORVA::showProductPicture()
{
    const auto found = StartUp::findProductPicture(options.executableFolder);
    if (!found)
        return;
    setWindowTitle(found->caption);
    QPixmap logo(found->path);
    if (logo.isNull())
        return;
    GPic->LogoPic->setPixmap(logo);
    GPic->LogoPic->adjustSize();
    GPic->LogoPic->show();
}

void frmORVA::restoreUnit()
{
    // A stored text other than 0..3 selects nothing and the design's first unit stays.
    if (const auto unit = displayUnitFromText(store.read(Setting::Units)))
        SettingsPic->UnitOption[size_t(*unit)]->setChecked(true);
}

void frmORVA::restoreFont()
{
    SettingsPic->setCdFont(store.fontName(), store.fontSize().value_or(SettingsPic->fontSize()));
}

QRectF frmORVA::placementTwips() const
{
    return {x() * tpp, y() * tpp, width() * tpp, height() * tpp};
}

void frmORVA::applyPlacement(const QRectF& twips)
{
    move(px(twips.left()), px(twips.top()));
    resize(px(twips.width()), px(twips.height()));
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
    setup.boxHeight = GPic->Inp[0]->sizeHint().height() * tpp;
    setup.minimumHeight = innerHeight();
    setup.resizePicture = [this](double twips) { GPic->setHeightTwips(twips); };
    setup.fitPictureWidth = [this](double twips) { GPic->fitWidthTwips(twips); };
    setup.link = loggerLink.get();
    setup.clock = &clock;
    setup.applyTo(ctx);
    ctx.loadCache = &loadCache;
    ctx.pendingEdits = [this](const AnnotationEdits::Target& shown) {
        return mainCycle ? mainCycle->pendingEdits().of(shown) : nullptr;
    };
    const QPixmap logo = GPic->LogoPic->pixmap();
    ctx.logoLoaded = !logo.isNull();
    ctx.logoWidth = GPic->LogoPic->width() * tpp;
    ctx.logoHeight = GPic->LogoPic->height() * tpp;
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
    shownTarget.reset();
    if (NavigationList::isFile(listIndex()))
        shownTarget = FileLoadStage::targetOf(ctx);
    // Only a memory-image file's render writes the listing.
    if (NavigationList::isFile(listIndex()) && !ctx.noData && file->FileFormat == 2)
        tellListingFailure(ctx.listingFailure);
    if (NavigationList::isFile(listIndex()) && !ctx.noData)
        keepInHistory(FileLoadStage::pathOf(ctx));
    guarded([&] { mirror->show(); });
    guarded([&] {
        if (ctx.logoVisible && ctx.logoLoaded) {
            GPic->LogoPic->move(px(ctx.logoLeft), px(ctx.logoTop));
            GPic->LogoPic->show();
        }
    });
    GPic->showChanges();
}

// An opened file goes into the history after it is shown; what the history lacks is told then.
void frmORVA::keepInHistory(const QString& path)
{
    if (!SettingsPic->ChkHistory->isChecked())
        return;
    QTimer::singleShot(0, this, [this, path] {
        guarded([&] {
            if (const auto failed = historyIntake.opened(path))
                prompts.message(HistoryIntake::warning(*failed), QString());
        });
    });
}

// --- ShowDataHost ---------------------------------------------------------------------

bool frmORVA::windowMinimized() const { return isMinimized(); }
bool frmORVA::windowVisible() const { return isVisible(); }
bool frmORVA::windowNormal() const
{
    return !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

void frmORVA::storePlacement()
{
    const QRectF place = placementTwips();
    store.write(Setting::WindowTop, QString::number(float(place.top())));
    store.write(Setting::WindowLeft, QString::number(float(place.left())));
    store.write(Setting::WindowHeight, QString::number(float(place.height())));
    store.write(Setting::WindowWidth, QString::number(float(place.width())));
}

double frmORVA::innerWidth() const { return centralWidget()->width() * tpp; }
double frmORVA::innerHeight() const { return centralWidget()->height() * tpp; }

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
    GPic->setFont(font);
    // The buttons take it as they are placed, in a size that fits their captions.
    GPic->DevName->setFont(font);
    for (int i = 0; i < PictureWidget::kRows && GPic->Inp[size_t(i)]; ++i)
        for (QLineEdit* e : {GPic->Inp[size_t(i)], GPic->Volt[size_t(i)], GPic->PF[size_t(i)]})
            e->setFont(font);
    SettingsPic->applyFont(font);
}

int frmORVA::listCount() const { return LogList->count(); }
// A file's entry shows its name for people and keeps the name the system has (FileName).
QString frmORVA::listItem(int index) const
{
    const QListWidgetItem* item = LogList->item(index);
    if (!item)
        return {};
    const QVariant name = item->data(Qt::UserRole);
    return name.isValid() ? name.toString() : item->text();
}
int frmORVA::listIndex() const { return LogList->currentRow(); }
void frmORVA::listAdd(const QString& text)
{
    auto* item = new QListWidgetItem(FileName::shown(text));
    if (item->text() != text)
        item->setData(Qt::UserRole, text);
    LogList->addItem(item);
}
void frmORVA::listRemove(int index)
{
    const QSignalBlocker quiet(LogList);
    delete LogList->takeItem(index);
}
void frmORVA::listSelect(int index)
{
    {
        const QSignalBlocker quiet(LogList);
        LogList->setCurrentRow(index);
    }
    listClicked();
}
double frmORVA::listWidth() const { return LogList->width() * tpp; }
void frmORVA::setListWidth(double width) { LogList->resize(px(width), LogList->height()); }
void frmORVA::setListHeight(double height) { LogList->resize(LogList->width(), px(height)); }
double frmORVA::windowTextWidth(const QString& text) const
{
    return QFontMetricsF(windowFont.family().isEmpty() ? LogList->font() : windowFont).horizontalAdvance(text) * tpp;
}
QString frmORVA::fileLocation() const { return SettingsPic->FileBox->text(); }

void frmORVA::placePicture(double left, double top, double width)
{
    GPic->place(left, top, width);
}

double frmORVA::pictureTop() const { return GPic->y() * tpp; }
void frmORVA::setPictureTop(double top) { GPic->move(GPic->x(), px(top)); }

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
void frmORVA::hideLogo() { GPic->LogoPic->hide(); }
void frmORVA::setButtonVisible(FrameButton button, bool visible) { GPic->button(button)->setVisible(visible); }
void frmORVA::placeButton(FrameButton button, double left, double width)
{
    QPushButton* b = GPic->button(button);
    b->setGeometry(px(left), 0, px(width), b->height());
    FitFont::button(b, windowFont.family().isEmpty() ? GPic->font() : windowFont);
}
double frmORVA::buttonHeight(FrameButton button) const { return GPic->button(button)->height() * tpp; }
void frmORVA::placeProgress(double left, double top, double width, double height)
{
    GPic->ProgressContainer->setGeometry(px(left), px(top), px(width), px(height));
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

void frmORVA::showMessage(const QString& text) { prompts.message(text, QString()); }

// Told once after the render that found it, not at every render; told again after a render
// that wrote the listing.
void frmORVA::tellListingFailure(const QString& failure)
{
    if (failure == toldListingFailure)
        return;
    toldListingFailure = failure;
    if (failure.isEmpty())
        return;
    QTimer::singleShot(0, this, [this, failure] { showMessage(failure); });
}

void frmORVA::setNameBoxBackground(int row, const QColor& colour)
{
    QLineEdit* box = GPic->Inp[size_t(row)];
    if (!box || box->palette().color(QPalette::Base) == colour)
        return;
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, colour);
    box->setPalette(palette);
}

bool frmORVA::progressShown() const { return !GPic->ProgressContainer->isHidden(); }

void frmORVA::setProgress(bool shown, int scaleWidth, int filled)
{
    QWidget* container = GPic->ProgressContainer;
    container->setVisible(shown);
    if (!shown || scaleWidth <= 0)
        return;
    const int width = int(std::lround(double(container->width()) * std::clamp(filled, 0, scaleWidth) / scaleWidth));
    GPic->Progress->setGeometry(0, 0, width, container->height());
}

// --- handlers -------------------------------------------------------------------------

void frmORVA::listClicked()
{
    // Pending edits of a file left behind are stored for that file; the live table's marks go.
    if (mainCycle)
        mainCycle->pendingEdits().leaveShownFile();
    editors.clearMarks();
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

// Download and Reset say at once when no logger can be asked, and what to check, instead of
// asking for a file name and then waiting for answers that cannot come.
bool frmORVA::loggerToAsk()
{
    const LoggerState& state = loggerLink->state();
    if (state.loggerConnected())
        return true;
    showMessage(state.UsbLoggerPresent ? state.UsbOpenFailure : ConnectAdvice::noLogger(usbEnabled(), rs232Enabled()));
    return false;
}

// A question about the running download, answered while the download goes on. When it ends
// meanwhile the question is withdrawn (false): what it asked about is over, and how the
// download ended is told instead.
bool frmORVA::askAboutDownload(const QString& text, const QString& title)
{
    const bool outer = std::exchange(downloadQuestionOpen, true);
    const bool yes = prompts.askYesNo(text, title);
    downloadQuestionOpen = outer;
    return yes;
}

void frmORVA::downloadEnded()
{
    if (std::exchange(downloadQuestionOpen, false))
        prompts.withdrawQuestion();
}

void frmORVA::downloadClicked()
{
    // One download at a time: a second would only add its blocks behind the first.
    if (loggerLink->downloadPending()) {
        if (askAboutDownload(QStringLiteral("A download is running. Cancel it? Nothing will be saved."),
                             QStringLiteral("Download"))) {
            loggerLink->cancelDownload();
            requestRender();
        }
        return;
    }
    if (!loggerToAsk())
        return;
    const QString path =
        prompts.saveFileName(SettingsPic->FileBox->text(), QStringLiteral("Download files (*.CSV *.csv)"));
    if (path.isEmpty())
        return;
    // Said now, not after the whole download: a device, pipe or folder is never replaced.
    if (const QString reason = SafeFile::refusal(path); !reason.isEmpty()) {
        showMessage(QStringLiteral("Download could not be saved: ") + path + QStringLiteral(" (") + reason +
                    QLatin1Char(')'));
        return;
    }
    loggerLink->startDownload(path, ShiftDownload);
    if (ShiftDownload)
        GPic->button(FrameButton::Download)->setText(QStringLiteral("Dwl"));
    requestRender();
}

void frmORVA::resetClicked()
{
    if (!loggerToAsk())
        return;
    if (prompts.askYesNo(QStringLiteral("Reset the logger? This erases its memory; download it first if you need the data."),
                         QStringLiteral("Reset")))
        loggerLink->reset();
}

void frmORVA::printClicked()
{
    takePendingEdits();
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    RenderContext ctx(GPic->image(), editors, loggerLink->state(), *file);
    fillContext(ctx);
    ctx.picture = &GPic->image();
    ctx.fileName = listItem(LogList->currentRow());
    if (info.isNull()) {
        printToPdf(ctx);
        return;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    const QString failure = PrintJob::print(printer, ctx);
    GPic->showChanges(); // the Totals view redraws its table part on the picture
    if (!failure.isEmpty())
        prompts.message(QStringLiteral("Printing failed: ") + failure, QString());
}

// Without a printer the view can still go to paper later: as a PDF file, by the same print
// job as orva print --pdf, named after the download file in the file location.
void frmORVA::printToPdf(const RenderContext& ctx)
{
    if (!prompts.askYesNo(QStringLiteral("No printer is available. Save the view as a PDF file?"), QStringLiteral("Print")))
        return;
    const QString suggested = QDir(SettingsPic->FileBox->text()).filePath(QFileInfo(ctx.fileName).completeBaseName() +
                                                                           QStringLiteral(".pdf"));
    QString path = prompts.saveFileName(suggested, QStringLiteral("PDF files (*.pdf)"));
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    const QString failure = PrintJob::printPdf(path, ctx);
    GPic->showChanges();
    if (!failure.isEmpty())
        prompts.message(QStringLiteral("The PDF file could not be written: ") + path + QStringLiteral(" (") + failure +
                            QLatin1Char(')'),
                        QString());
}

void frmORVA::copyClicked()
{
    const QString text = ClipboardText::build(*file, editors.DevName.text, SettingsPic->unit());
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
    prompts.message(QStringLiteral("Data copied to clipboard"), QString());
}

void frmORVA::deleteClicked()
{
    const int index = LogList->currentRow();
    if (!NavigationList::isFile(index))
        return;
    const QString location = SettingsPic->FileBox->text();
    const QString name = listItem(index);
    // The side file goes with it: a later download of the same name would show its edits.
    const QString side = AnnotationFile::pathFor(location, name);
    QString question = QStringLiteral("Are you sure? This deletes ") + FileName::shown(name);
    if (NativeFile::isRegularFile(side))
        question += QStringLiteral(" and ") + FileName::shown(AnnotationFile::nameFor(name));
    if (!prompts.askYesNo(question + QLatin1Char('.'), QStringLiteral("Delete file")))
        return;
    if (const QString reason = NativeFile::remove(QDir(location).filePath(name)); !reason.isEmpty()) {
        prompts.message(QStringLiteral("The file could not be deleted: ") + reason, QString());
        return;
    }
    const QString sideFailure = AnnotationFile::remove(side);
    listRemove(index);
    // The entry that took its place, else the one before it, else "Connect".
    int next = index < LogList->count() ? index : index - 1;
    if (!NavigationList::isFile(next))
        next = NavigationList::kConnect;
    // Told once the entry is gone, so that no edit of it is written while the box is open.
    listSelect(next);
    if (!sideFailure.isEmpty())
        prompts.message(QStringLiteral("The side file could not be deleted: ") + FileName::shown(side) +
                            QStringLiteral(" (") + sideFailure + QLatin1Char(')'),
                        QString());
}

void frmORVA::pictureMouseDown(QMouseEvent* event)
{
    const auto all = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    if ((event->modifiers() & (all | Qt::MetaModifier)) == all) {
        QApplication::beep();
        DisconnectHid();
    }
    drag.mouseDown(event->button() == Qt::LeftButton, event->position().y() * tpp);
}

void frmORVA::pictureMouseMove(QMouseEvent* event)
{
    const auto top = drag.mouseMove(event->buttons() == Qt::LeftButton, event->position().y() * tpp, GPic->y() * tpp,
                                    GPic->heightTwips(), innerHeight());
    if (top)
        GPic->move(GPic->x(), px(*top));
}

void frmORVA::pictureWheel(QWheelEvent* event)
{
    // Three lines of the chosen font a notch, or the pixels a touchpad reports.
    const double lines = event->angleDelta().y() / 120.0;
    const double pixels = event->pixelDelta().isNull() ? lines * 3 * GPic->fontMetrics().height() : event->pixelDelta().y();
    const auto top = PictureDrag::wheel(pixels * tpp, pictureTop(), GPic->heightTwips(), innerHeight());
    if (top)
        setPictureTop(*top);
    event->accept();
}

void frmORVA::DisconnectHid() { loggerLink->DisconnectHid(); }

void frmORVA::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (isMinimized())
        return;
    // The size hints bind only where a window manager honours them.
    if (windowNormal()) {
        const QSize least = minimumSize();
        if (width() < least.width() || height() < least.height())
            resize(std::max(width(), least.width()), std::max(height(), least.height()));
    }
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
    if (loggerLink->downloadPending() &&
        !askAboutDownload(QStringLiteral("A download is running. Quit and lose it?"), QStringLiteral("Quit")))
        return false;
    for (const PendingEdits::Unstored& edits : unstored) {
        const QString name = FileName::shown(QFileInfo(edits.downloadPath).fileName());
        if (!prompts.askYesNo(QStringLiteral("Edits of ") + name + QStringLiteral(" could not be saved: ") +
                                  edits.reason + QStringLiteral(". Quit and lose them?"),
                              QStringLiteral("Quit")))
            return false;
    }
    if (loggerLink->downloadPending())
        loggerLink->cancelDownload();
    if (mainCycle)
        mainCycle->pendingEdits().drop();
    return true;
}
