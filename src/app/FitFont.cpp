#include "FitFont.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <cmath>

namespace {

// Space a text needs in a font: width and height in pixels.
using Needed = std::function<QSize(const QFontMetrics&)>;

bool fitsIn(const QWidget* w, const QFont& font, const Needed& needed)
{
    const QSize need = needed(QFontMetrics(font, w));
    return need.width() <= w->width() && need.height() <= w->height();
}

// The chosen size, or the largest smaller one at which `fits` holds.
double sizeFitting(const QFont& chosen, const std::function<bool(const QFont&)>& fits)
{
    QFont font = chosen;
    return FitFont::largestFitting(chosen.pointSizeF() > 0 ? chosen.pointSizeF() : 12, [&](double points) {
        font.setPointSizeF(points);
        return fits(font);
    });
}

void give(QWidget* w, QFont font, double size)
{
    font.setPointSizeF(size);
    if (w->font() != font)
        w->setFont(font);
}

void fit(QWidget* w, const QFont& chosen, const QString& text, const Needed& needed)
{
    // Fitting is redone only when the font, the text or the size changed: buttons are placed
    // at every render, five times a second in the live view.
    const QString key = chosen.key() + QLatin1Char('|') + text + QLatin1Char('|') + QString::number(w->width()) +
                        QLatin1Char('x') + QString::number(w->height());
    if (w->property("fitFont").toString() == key)
        return;
    w->setProperty("fitFont", key);
    give(w, chosen, sizeFitting(chosen, [&](const QFont& font) { return fitsIn(w, font, needed); }));
}

Needed labelNeed(const QLabel* label)
{
    // A blank beyond the text keeps it off a control that starts where the label ends.
    const QString text = label->text() + QLatin1Char(' ');
    return [text](const QFontMetrics& m) { return QSize(m.horizontalAdvance(text) + 2, m.height()); };
}

Needed buttonNeed(const QAbstractButton* button)
{
    const QString text = button->text();
    const bool option = qobject_cast<const QRadioButton*>(button);
    const bool check = qobject_cast<const QCheckBox*>(button);
    if (!option && !check) {
        // A push button's frame and bevel take a few pixels on each side.
        return [text](const QFontMetrics& m) { return QSize(m.horizontalAdvance(text) + 10, m.height() + 2); };
    }
    const QStyle* style = button->style();
    const auto side = option ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth;
    const auto spacing = option ? QStyle::PM_RadioButtonLabelSpacing : QStyle::PM_CheckBoxLabelSpacing;
    return [=](const QFontMetrics& m) {
        // The indicator as the style makes it for a caption in this font.
        QStyleOptionButton opt;
        opt.initFrom(button);
        opt.fontMetrics = m;
        const int indicator = style->pixelMetric(side, &opt, button);
        return QSize(indicator + style->pixelMetric(spacing, &opt, button) + m.horizontalAdvance(text) + 2,
                     std::max(m.height(), indicator));
    };
}

}

namespace FitFont {

double largestFitting(double chosen, const std::function<bool(double)>& fits)
{
    return FontSteps::largestFitting(chosen, kSmallest, fits);
}

void label(QLabel* label, const QFont& chosen) { fit(label, chosen, label->text(), labelNeed(label)); }

void button(QAbstractButton* button, const QFont& chosen) { fit(button, chosen, button->text(), buttonNeed(button)); }

void together(const std::vector<QWidget*>& captions, const QFont& chosen)
{
    std::vector<std::pair<QWidget*, Needed>> needs;
    for (QWidget* w : captions) {
        if (const auto* l = qobject_cast<QLabel*>(w))
            needs.emplace_back(w, labelNeed(l));
        else if (const auto* b = qobject_cast<QAbstractButton*>(w))
            needs.emplace_back(w, buttonNeed(b));
    }
    const double size = sizeFitting(chosen, [&](const QFont& font) {
        return std::all_of(needs.begin(), needs.end(), [&](const auto& n) { return fitsIn(n.first, font, n.second); });
    });
    for (const auto& n : needs)
        give(n.first, chosen, size);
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
