#pragma once
#include <QByteArray>
#include <QLocale>
#include <QString>
#include <optional>

// Number conversions with the rounding rules the logger's files and views rely on.
namespace NumberText {
// x rounded to `decimals` places, halves away from zero, with the locale's decimal separator
// ("0.00"-style patterns: at least one digit before the separator).
QString formatFixed(double x, int decimals, const QLocale& locale = QLocale());
// The same with the locale's decimal point given: asking a locale for it costs more than the
// formatting, and the copy text formats 60,000 values.
QString formatFixed(double x, int decimals, const QString& decimalPoint);
// Appends that text to out.
void appendFixed(QString& out, double x, int decimals, const QString& decimalPoint);
// The same in UTF-8, the decimal point given in UTF-8.
void appendFixed(QByteArray& out, double x, int decimals, const QByteArray& decimalPoint);
// The leading number of a text the user typed: optional blanks, then digits with a point as
// the decimal separator (also a comma where the locale writes a comma); reading stops at the
// first other character, so there is no sign and no blank inside ("1 5" is 1, "-0.2" is 0).
// "" and "abc" give 0.
double leadingNumber(const QString& text, const QLocale& locale = QLocale());
// Halves to even, as a whole-number conversion does.
qint64 roundHalfEven(double x);
// The same kept in a double, so that no size is cut (0 for what is not a finite number).
double wholeHalfEven(double x);
// A text as a number in the locale's form (blanks around allowed, also a plain point form);
// nothing when the text is not a number.
std::optional<double> toNumber(const QString& text, const QLocale& locale = QLocale());
// A text as a whole number: toNumber, then rounded halves to even; nothing when out of 32-bit range.
std::optional<qint32> toWholeNumber(const QString& text, const QLocale& locale = QLocale());
// A text as a single-precision number; nothing when not a number or out of float range.
std::optional<float> toSingle(const QString& text, const QLocale& locale = QLocale());
// The fewest significant digits (up to 7) that read back as the same float: 0.85, 1, 0.9,
// 1e-10; the locale's decimal separator.
QString shortestSingle(float value, const QLocale& locale = QLocale());
}
