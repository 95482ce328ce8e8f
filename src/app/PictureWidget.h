#pragma once
#include "views/DrawnSpans.h"
#include "views/ShowDataHost.h"

#include <QImage>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class ImageTarget;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// GPic: the view picture. It shows its persistent image (kept until the next render clears
// it) and holds the button row, the progress indicator, LogoPic, DevName and the port row
// editors Inp, Volt, PF and ChkUse 0..30.
class PictureWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRows = 31;

    // twipsPerPixel: 1440 / the screen's logical DPI; ratio: the screen's device pixel ratio.
    PictureWidget(double twipsPerPixel, double devicePixelRatio, QWidget* parent = nullptr);
    ~PictureWidget() override;

    ImageTarget& image() { return *picture; }
    // Places the picture in its parent: its left edge at `left` unless the user moved it
    // sideways (it stays moved as far as its width still allows), its top at `top`, `width`
    // twips wide.
    void place(double left, double top, double width);
    // As wide as the larger of `least` twips and the room right of its place in the parent.
    void fitWidthTwips(double least);
    // Width and height in twips; the image follows and keeps its drawing.
    void setWidthTwips(double width);
    void setHeightTwips(double height);
    double widthTwips() const;
    double heightTwips() const;
    double twipsPerPixel() const { return tpp; }
    int px(double twips) const;

    // Creates indices 1..30 of the row editors as copies of index 0.
    void createRowCopies();

    // Repaints what the last render changed: the live view redraws five times a second and
    // mostly draws the same picture again, so only differing rows reach the screen. Only
    // where the picture was drawn, now or for what the screen shows, can they differ.
    void showChanges();
    // What the screen shows of the picture, as of the last showChanges().
    const QImage& shownPicture() const { return shown; }

    QPushButton* button(FrameButton which) const;
    ViewButton selectedView() const;
    void selectView(ViewButton view);

    std::array<QPushButton*, 11> buttons{};
    QButtonGroup* viewGroup = nullptr;
    QWidget* ProgressContainer = nullptr;
    QWidget* Progress = nullptr;
    QLabel* LogoPic = nullptr;
    QLineEdit* DevName = nullptr;
    std::array<QLineEdit*, kRows> Inp{};
    std::array<QLineEdit*, kRows> Volt{};
    std::array<QLineEdit*, kRows> PF{};
    std::array<QCheckBox*, kRows> ChkUse{};

    // A picture wider than its room moves sideways by dragging it with the left button, by
    // a sideways wheel or touchpad, and by the wheel with Shift held; pixels it stands left
    // of its place (0 or less).
    int sidewaysOffset() const { return sideways; }

    // Mouse events on the picture itself (not on its controls).
    std::function<void(QMouseEvent*)> mouseDown = [](QMouseEvent*) {};
    std::function<void(QMouseEvent*)> mouseMove = [](QMouseEvent*) {};
    std::function<void(QMouseEvent*)> mouseUp = [](QMouseEvent*) {};
    std::function<void(QMouseEvent*)> doubleClick = [](QMouseEvent*) {};
    // The wheel over the picture or any of its controls (they leave it to the picture).
    std::function<void(QWheelEvent*)> wheel = [](QWheelEvent*) {};

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void makeRow(int i);
    QPushButton* makeButton(const QString& caption, const char* name);

    // Copies the changed pixels of one row into `shown`; the columns that changed, or an empty span.
    DrawnSpans::Span showRow(const QImage& now, int y, DrawnSpans::Span within);

    void setWidthPx(int width);
    // The room right of the picture's place in its parent, pixels.
    int room() const;
    void moveSideways(int pixels);
    // Keeps the sideways offset within what the width allows and moves the picture there.
    void keepSideways();

    double tpp;
    std::unique_ptr<ImageTarget> picture;
    int homeLeft = 0; // where the picture's left edge stands when not moved sideways
    int sideways = 0;
    // A drag with the left button: where it began on the screen, and the offset then.
    std::optional<double> dragFromX;
    int sidewaysAtPress = 0;
    QImage shown;          // what the screen shows now
    DrawnSpans shownDrawn; // where `shown` was drawn: white elsewhere
    DrawnSpans compared;   // where this show compares (kept for its storage)
};
