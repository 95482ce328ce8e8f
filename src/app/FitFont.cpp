#include "FitFont.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <cmath>

namespace {

// Space a text needs in a font: width and height in pixels.
using Needed = std::function<QSize(const QFontMetrics&)>;

void fit(QWidget* w, const QFont& chosen, const QString& text, const Needed& needed)
{
    // Fitting is redone only when the font, the text or the size changed: buttons are placed
    // at every render, five times a second in the live view.
    const QString key = chosen.key() + QLatin1Char('|') + text + QLatin1Char('|') + QString::number(w->width()) +
                        QLatin1Char('x') + QString::number(w->height());
    if (w->property("fitFont").toString() == key)
        return;
    w->setProperty("fitFont", key);
    QFont font = chosen;
    const double size = FitFont::largestFitting(chosen.pointSizeF() > 0 ? chosen.pointSizeF() : 12, [&](double points) {
        font.setPointSizeF(points);
        const QSize need = needed(QFontMetrics(font, w));
        return need.width() <= w->width() && need.height() <= w->height();
    });
    font.setPointSizeF(size);
    if (w->font() != font)
        w->setFont(font);
}

}

namespace FitFont {

double largestFitting(double chosen, const std::function<bool(double)>& fits)
{
    return FontSteps::largestFitting(chosen, kSmallest, fits);
}

void label(QLabel* label, const QFont& chosen)
{
    const QString text = label->text();
    fit(label, chosen, text, [&](const QFontMetrics& m) { return QSize(m.horizontalAdvance(text) + 2, m.height()); });
}

void button(QAbstractButton* button, const QFont& chosen)
{
    const QString text = button->text();
    int indicator = 0;
    if (qobject_cast<QRadioButton*>(button))
        indicator = button->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, button) +
                    button->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, button);
    // A push button's frame and bevel take a few pixels on each side.
    const int frame = indicator ? 2 : 10;
    fit(button, chosen, text, [&](const QFontMetrics& m) {
        return QSize(indicator + m.horizontalAdvance(text) + frame, m.height() + (indicator ? 0 : 2));
    });
}

void lineEdit(QLineEdit* box, const QFont& chosen, const QString& sample)
{
    const QString text = box->text();
    // The frame and the text margins of the box take about four pixels on each side.
    fit(box, chosen, text + QLatin1Char('|') + sample, [&](const QFontMetrics& m) {
        return QSize(std::max(m.horizontalAdvance(text), m.horizontalAdvance(sample)) + 8, m.height() + 2);
    });
}

void lineHeight(QLineEdit* box, const QFont& chosen)
{
    fit(box, chosen, QString(), [&](const QFontMetrics& m) { return QSize(0, m.height() + 2); });
}

}
