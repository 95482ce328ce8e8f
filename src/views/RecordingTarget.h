#pragma once
#include "DrawTarget.h"

#include <QImage>
#include <vector>

// Records every primitive in scale units, for tests. Text is measured as on a picture of
// the given size at 96 DPI.
class RecordingTarget : public DrawTarget {
public:
    struct Op {
        enum Kind { Text, Line, Box, Fill, Triangle, NewPage, EndDoc, Clear };
        Kind kind = Text;
        // scale units; Text: top-left in x1, y1, bottom-right in x2, y2; Triangle: its bounds
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        QPolygonF corners; // Triangle: its corners, scale units
        QString text;
        QColor colour;
        bool bold = false;
        double fontSize = 0;
    };

    explicit RecordingTarget(int widthPx = 1920, int heightPx = 1080, bool printer = false);

    void newPage() override { ops.push_back(marker(Op::NewPage)); }
    void endDoc() override { ops.push_back(marker(Op::EndDoc)); }
    void clear() override { ops.push_back(marker(Op::Clear)); }
    bool isPrinter() const override { return printerLike; }
    void setSizePx(int widthPx, int heightPx);

    double deviceWidth() const override { return widthPx; }
    double deviceHeight() const override { return heightPx; }
    double dpiX() const override { return 96; }
    double dpiY() const override { return 96; }

    const std::vector<Op>& recorded() const { return ops; }
    void reset() { ops.clear(); }
    // Texts in drawing order.
    std::vector<QString> texts() const;
    // The first text op whose text equals `text`, or nullptr.
    const Op* findText(const QString& text) const;
    // Ops of one kind.
    std::vector<Op> ofKind(Op::Kind kind) const;

protected:
    void drawLinePx(double x1, double y1, double x2, double y2, const QColor& colour) override;
    void drawRectPx(double x1, double y1, double x2, double y2, const QColor& colour, bool filled) override;
    void drawTextPx(double x, double y, const QString& text, const QFont& font, const QColor& colour) override;
    void drawPolygonPx(const QPolygonF& corners, const QColor& colour) override;
    QPaintDevice* metricsDevice() const override;

private:
    static Op marker(Op::Kind kind)
    {
        Op op;
        op.kind = kind;
        return op;
    }
    Op shape(Op::Kind kind, double x1, double y1, double x2, double y2) const;
    double fromPxX(double px) const;
    double fromPxY(double py) const;

    int widthPx;
    int heightPx;
    bool printerLike;
    QImage metrics;
    std::vector<Op> ops;
};
