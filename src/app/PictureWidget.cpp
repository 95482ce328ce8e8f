/*
 * Owns the image that renders draw into, the controls lying over it, and a copy of what was last
 * shown. After a render, showChanges() compares image and copy, updates the copy and asks Qt to
 * repaint the rectangle that differs; paintEvent() draws from the image itself. The left edge is
 * the sum of homeLeft, set by place(), and sideways, the user's offset, which keepSideways()
 * limits and applies. Mouse and wheel events are used for sideways movement first and then go to
 * the hooks.
 */
#include "PictureWidget.h"

#include "views/ImageTarget.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr double kButtonHeight = 375; // twips
}

PictureWidget::PictureWidget(double twipsPerPixel, double devicePixelRatio, QWidget* parent)
    : QWidget(parent), tpp(twipsPerPixel > 0 ? twipsPerPixel : 15)
{
    setObjectName(QStringLiteral("GPic"));
    // With this set Qt does not clear the background before a paint, so paintEvent() must cover
    // the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    picture = std::make_unique<ImageTarget>(640, 480, devicePixelRatio, 1440.0 / tpp);
    picture->trackDrawing(true);
    resize(640, 480);
    // Beneath the controls beside it: a picture moved sideways passes under the list on its left.
    lower();

    // The position in this table is both the button's index in buttons and its group id, which
    // selectedView() casts to ViewButton, so the order has to match the enumerators.
    const char* views[kViewButtons][2] = {{"Totals", "Totals"}, {"Detail", "Detail"},    {"Daily", "Daily"},
                               {"Hourly", "Hourly"}, {"Weekday", "Weekdays"}, {"Figures", "Figures"}};
    viewGroup = new QButtonGroup(this);
    viewGroup->setExclusive(true);
    for (int k = 0; k < kViewButtons; ++k) {
        QPushButton* b = makeButton(QString::fromLatin1(views[k][0]), views[k][1]);
        b->setCheckable(true);
        viewGroup->addButton(b, k);
        buttons[size_t(k)] = b;
    }
    buttons[size_t(FrameButton::Totals)]->setChecked(true);
    buttons[size_t(FrameButton::Download)] = makeButton(QStringLiteral("Download"), "DownloadBut");
    buttons[size_t(FrameButton::Reset)] = makeButton(QStringLiteral("Reset"), "ResetBut");
    buttons[size_t(FrameButton::Print)] = makeButton(QStringLiteral("Print"), "PrintBut");
    buttons[size_t(FrameButton::Copy)] = makeButton(QStringLiteral("Copy"), "CopyBut");
    buttons[size_t(FrameButton::Delete)] = makeButton(QStringLiteral("Delete"), "DeleteBut");
    // Only Totals shows before the first render lays out a row.
    for (QPushButton* b : buttons)
        if (b != buttons[size_t(FrameButton::Totals)])
            b->hide();

    ProgressContainer = new QWidget(this);
    ProgressContainer->setObjectName(QStringLiteral("ProgressContainer"));
    ProgressContainer->setAutoFillBackground(true);
    ProgressContainer->setStyleSheet(QStringLiteral("#ProgressContainer { background: white; border: 1px solid gray; }"));
    Progress = new QWidget(ProgressContainer);
    Progress->setObjectName(QStringLiteral("Progress"));
    Progress->setStyleSheet(QStringLiteral("background: rgb(0, 0, 255);"));
    Progress->resize(0, 0);
    ProgressContainer->hide();

    LogoPic = new QLabel(this);
    LogoPic->setObjectName(QStringLiteral("LogoPic"));
    LogoPic->hide();

    DevName = new QLineEdit(this);
    DevName->setObjectName(QStringLiteral("DevName"));
    DevName->setMaxLength(10);
    DevName->hide();
    makeRow(0);
}

PictureWidget::~PictureWidget() = default;

QPushButton* PictureWidget::makeButton(const QString& caption, const char* name)
{
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    b->resize(b->width(), px(kButtonHeight));
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

void PictureWidget::makeRow(int i)
{
    Inp[size_t(i)] = new QLineEdit(this);
    Inp[size_t(i)]->setObjectName(QStringLiteral("Inp"));
    Inp[size_t(i)]->setMaxLength(10);
    Volt[size_t(i)] = new QLineEdit(this);
    Volt[size_t(i)]->setObjectName(QStringLiteral("Volt"));
    Volt[size_t(i)]->setMaxLength(3);
    Volt[size_t(i)]->setAlignment(Qt::AlignRight);
    PF[size_t(i)] = new QLineEdit(this);
    PF[size_t(i)]->setObjectName(QStringLiteral("PF"));
    PF[size_t(i)]->setMaxLength(4);
    PF[size_t(i)]->setAlignment(Qt::AlignRight);
    ChkUse[size_t(i)] = new QCheckBox(this);
    ChkUse[size_t(i)]->setObjectName(QStringLiteral("ChkUse"));
    // Check boxes keep their own font when the picture takes the chosen one.
    QFont own = ChkUse[size_t(i)]->font();
    // Setting family and size to their own values marks them as chosen explicitly, and Qt then
    // does not let the parent's font replace them.
    own.setFamily(own.family());
    own.setPointSizeF(own.pointSizeF());
    ChkUse[size_t(i)]->setFont(own);
    for (QWidget* w : std::initializer_list<QWidget*>{Inp[size_t(i)], Volt[size_t(i)], PF[size_t(i)], ChkUse[size_t(i)]}) {
        w->setProperty("row", i);
        w->hide();
    }
}

void PictureWidget::createRowCopies()
{
    for (int i = 1; i < kRows; ++i)
        if (!Inp[size_t(i)])
            makeRow(i);
}

int PictureWidget::px(double twips) const { return int(std::lround(twips / tpp)); }

void PictureWidget::place(double left, double top, double width)
{
    // Stored before the width is set, because setWidthTwips() ends in keepSideways(), which works
    // out the left edge from it; the move below leaves x() as it was.
    homeLeft = px(left);
    move(x(), px(top));
    setWidthTwips(width);
}

int PictureWidget::room() const { return parentWidget() ? parentWidget()->width() - homeLeft : width(); }

void PictureWidget::fitWidthTwips(double least)
{
    // Whole pixels at least that wide, since a view lays out for the width it asked for; no
    // wider than a picture can be.
    const double pixels = std::isfinite(least) && least > 0 ? std::min(std::ceil(least / tpp), 32000.0) : 0;
    // With 15 twips a pixel, 10000 twips come to 666.67 and ask for 667 pixels. A least that is
    // not finite or not positive counts as 0, so the room alone decides.
    setWidthPx(std::max(room(), int(pixels)));
}

void PictureWidget::setWidthTwips(double width) { setWidthPx(px(width)); }

void PictureWidget::setWidthPx(int w)
{
    w = std::max(1, w);
    picture->setSize(w, int(picture->deviceHeight()));
    resize(w, height());
    keepSideways();
}

void PictureWidget::moveSideways(int pixels)
{
    sideways += pixels;
    keepSideways();
}

void PictureWidget::keepSideways()
{
    // With a room of 800 and a width of 1000 the offset runs from -200 to 0; a picture 700 wide
    // stays at 0. The inner min keeps the lower bound from passing the upper one, as std::clamp
    // requires.
    sideways = std::clamp(sideways, std::min(0, room() - width()), 0);
    if (x() != homeLeft + sideways)
        move(homeLeft + sideways, y());
}

void PictureWidget::setHeightTwips(double h)
{
    const int hp = std::max(1, px(h));
    picture->setSize(int(picture->deviceWidth()), hp);
    resize(width(), hp);
}

double PictureWidget::widthTwips() const { return width() * tpp; }
double PictureWidget::heightTwips() const { return height() * tpp; }

QPushButton* PictureWidget::button(FrameButton which) const { return buttons[size_t(which)]; }

ViewButton PictureWidget::selectedView() const
{
    const int id = viewGroup->checkedId();
    return id < 0 ? ViewButton::Totals : ViewButton(id);
}

// A click and not setChecked(), so what is connected to the button's clicked signal runs as it
// does for the user.
void PictureWidget::selectView(ViewButton view) { buttons[size_t(view)]->click(); }

void PictureWidget::showChanges()
{
    const QImage& now = picture->image();
    // The first show comes here too, as shown is still a null image. Past this block both images
    // have the same size and format, which showRow() needs to compare them column by column.
    if (now.size() != shown.size() || now.format() != shown.format()) {
        shown = now.copy(); // a buffer of its own, so the next render need not detach
        shownDrawn = picture->drawn();
        update();
        return;
    }
    // Both pictures are white where neither was drawn.
    compared = picture->drawn();
    // The older spans count as well: a pixel drawn last time and white now has to be cleared on
    // the screen. They must be united before the next line replaces them.
    compared.unite(shownDrawn);
    shownDrawn = picture->drawn();
    QRect changed;
    for (int y = 0; y < now.height(); ++y) {
        const DrawnSpans::Span span = compared.span(y);
        if (span.empty())
            continue;
        const DrawnSpans::Span columns = showRow(now, y, span);
        if (!columns.empty())
            changed |= QRect(columns.left, y, columns.right - columns.left, 1);
    }
    if (changed.isEmpty())
        return;
    const double ratio = now.devicePixelRatio();
    // From the image's pixels to the widget's, rounded outwards: at a ratio of 1.5, columns 10 to
    // 12 become 6 to 8, and 5 to 9 with the margin below.
    const QPoint topLeft(int(std::floor(changed.left() / ratio)), int(std::floor(changed.top() / ratio)));
    const QPoint end(int(std::ceil((changed.right() + 1) / ratio)), int(std::ceil((changed.bottom() + 1) / ratio)));
    // A pixel more each side: at a fractional ratio the screen's pixels straddle ours.
    update(QRect(topLeft, end - QPoint(1, 1)).adjusted(-1, -1, 1, 1));
}

DrawnSpans::Span PictureWidget::showRow(const QImage& now, int y, DrawnSpans::Span within)
{
    const auto* from = reinterpret_cast<const QRgb*>(now.constScanLine(y));
    auto* to = reinterpret_cast<QRgb*>(shown.scanLine(y));
    const size_t bytes = size_t(within.right - within.left) * sizeof(QRgb);
    if (std::memcmp(from + within.left, to + within.left, bytes) == 0)
        return {};
    int left = within.left;
    // Neither loop checks a bound: memcmp has just found a difference, and that pixel stops both.
    // Differences at columns 4 and 9 give left 4 and right 10, the right end being exclusive.
    while (from[left] == to[left])
        ++left;
    int right = within.right;
    while (from[right - 1] == to[right - 1])
        --right;
    std::memcpy(to + left, from + left, size_t(right - left) * sizeof(QRgb));
    return {left, right};
}

void PictureWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.drawImage(QPointF(0, 0), picture->image());
}

void PictureWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // On the screen: the picture moves under the pointer as it is dragged.
        dragFromX = event->globalPosition().x();
        sidewaysAtPress = sideways;
    }
    mouseDown(event);
}

void PictureWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (dragFromX && event->buttons() == Qt::LeftButton) {
        // Reckoned from the press and not from the last move, so rounding does not add up; a
        // pointer dragged 50 pixels past the limit must come back those 50 before the picture
        // moves again.
        sideways = sidewaysAtPress + int(std::lround(event->globalPosition().x() - *dragFromX));
        keepSideways();
    }
    mouseMove(event);
}

// Qt sends the second press of a double click here and not to mousePressEvent(), so moving on with
// the button held starts no sideways drag.
void PictureWidget::mouseDoubleClickEvent(QMouseEvent* event) { doubleClick(event); }

void PictureWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        dragFromX.reset();
    mouseUp(event);
}

void PictureWidget::wheelEvent(QWheelEvent* event)
{
    // Shift turns the wheel sideways.
    const bool shifted = event->modifiers() & Qt::ShiftModifier;
    const QPoint pixels = event->pixelDelta();
    const QPoint angle = event->angleDelta();
    // Pixel deltas win over angles where the device reports them. Without Shift a diagonal
    // touchpad stroke does both: it moves the picture here and still reaches the wheel hook below.
    const int across = shifted ? (pixels.isNull() ? angle.y() : pixels.y()) : (pixels.isNull() ? angle.x() : pixels.x());
    if (across != 0) {
        // Three lines of the font a notch, as up and down.
        moveSideways(pixels.isNull() ? int(std::lround(across / 120.0 * 3 * fontMetrics().height())) : across);
    }
    if (!shifted && (pixels.isNull() ? angle.y() : pixels.y()) != 0)
        wheel(event);
    event->accept();
}
