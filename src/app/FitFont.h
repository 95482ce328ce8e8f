#pragma once
#include "views/FontSteps.h"

#include <QFont>
#include <QString>
#include <functional>
#include <vector>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QWidget;

// Controls of a fixed size keep their text readable at every font size: the text is set in
// the chosen font, or in the largest smaller size (half points, down to 6 pt) whose text
// fits the control, as the check boxes keep a font of their own.
namespace FitFont {
constexpr double kSmallest = FontSteps::kSmallestReadable;

// The first of the sizes chosen, chosen - 0.5, chosen - 1 ... (never below kSmallest, which
// is taken when nothing larger fits) at which `fits` holds (FontSteps::largestFitting).
double largestFitting(double chosen, const std::function<bool(double)>& fits);

void label(QLabel* label, const QFont& chosen);
// Push buttons, option buttons and check boxes: the caption beside the indicator an option
// button or a check box has.
void button(QAbstractButton* button, const QFont& chosen);
// One size for a group of labels and buttons (a panel's captions): the largest at which every
// one of them fits, as `label` and `button` measure them; each is given it.
void together(const std::vector<QWidget*>& captions, const QFont& chosen);
// A text box holds its text and `sample` (the widest value it takes) in its width and height.
void lineEdit(QLineEdit* box, const QFont& chosen, const QString& sample = QString());
// Only the height counts: a long text (a folder path) scrolls in its box.
void lineHeight(QLineEdit* box, const QFont& chosen);
}
