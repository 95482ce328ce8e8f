#include "NumberText.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace {

// 10^decimals for the usual counts of decimals, exactly as std::pow gives them.
double powerOfTen(int decimals)
{
    static constexpr double kPowers[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    return decimals >= 0 && decimals <= 9 ? kPowers[decimals] : std::pow(10.0, decimals);
}

// |x| in whole 10^-decimals, rounded halves away from zero. Rounded on the decimal value:
// a relative epsilon nudges 0.125 (stored as 0.12499..) up.
double roundedCount(double x, int decimals)
{
    const double scaled = std::fabs(x) * powerOfTen(decimals);
    return std::floor(scaled + 0.5 + scaled * 4 * std::numeric_limits<double>::epsilon());
}

// Below 10^12 the double nearest to a count over 10^decimals prints back as exactly the
// count's digits, so they are written directly: what QString::number writes, without its
// general conversion (the copy text has 60,000 of them).
bool writesDirectly(double count, int decimals) { return count < 1e12 && decimals >= 0 && decimals <= 9; }

template <typename Text, typename Char>
void appendCount(Text& out, qint64 count, bool negative, int decimals, Char point)
{
    Char text[32];
    int n = 0;
    for (int i = 0; i < decimals || count > 0 || i == decimals; ++i) {
        if (i == decimals && decimals > 0)
            text[n++] = point;
        text[n++] = Char(char16_t(u'0' + count % 10));
        count /= 10;
    }
    if (negative)
        text[n++] = Char(u'-');
    std::reverse(text, text + n);
    if constexpr (std::is_same_v<Text, QString>)
        out.append(QStringView(text, n));
    else
        out.append(text, n);
}

QString generalFixed(double x, double count, int decimals, const QString& decimalPoint)
{
    double rounded = std::copysign(count / powerOfTen(decimals), x);
    if (rounded == 0)
        rounded = 0; // no "-0.00"
    QString text = QString::number(rounded, 'f', decimals);
    if (decimals > 0)
        text.replace(QLatin1Char('.'), decimalPoint);
    return text;
}

// One digit writer for QString and for UTF-8 text.
template <typename Text>
void appendFixedTo(Text& out, double x, int decimals, const Text& decimalPoint)
{
    if (!std::isfinite(x))
        x = 0;
    const double count = roundedCount(x, decimals);
    if (writesDirectly(count, decimals) && (decimals == 0 || decimalPoint.size() == 1)) {
        const auto point = decimals > 0 ? decimalPoint.front() : typename Text::value_type(u'.');
        appendCount(out, qint64(count), x < 0 && count != 0, decimals, point);
        return;
    }
    if constexpr (std::is_same_v<Text, QString>)
        out += generalFixed(x, count, decimals, decimalPoint);
    else
        out += generalFixed(x, count, decimals, QString::fromUtf8(decimalPoint)).toUtf8();
}

}

namespace NumberText {

QString formatFixed(double x, int decimals, const QLocale& locale)
{
    return formatFixed(x, decimals, locale.decimalPoint());
}

QString formatFixed(double x, int decimals, const QString& decimalPoint)
{
    QString text;
    appendFixed(text, x, decimals, decimalPoint);
    return text;
}

void appendFixed(QString& out, double x, int decimals, const QString& decimalPoint)
{
    appendFixedTo(out, x, decimals, decimalPoint);
}

void appendFixed(QByteArray& out, double x, int decimals, const QByteArray& decimalPoint)
{
    appendFixedTo(out, x, decimals, decimalPoint);
}

double leadingNumber(const QString& text, const QLocale& locale)
{
    const bool commaToo = locale.decimalPoint() == QStringLiteral(",");
    qsizetype i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    QByteArray number;
    bool seenPoint = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        const bool point = c == QLatin1Char('.') || (commaToo && c == QLatin1Char(','));
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            number += char(c.unicode());
        else if (point && !seenPoint)
            number += '.';
        else
            break;
        seenPoint = seenPoint || point;
    }
    // Not strtod: that follows the C library's locale, which the application sets from the user's.
    bool ok = false;
    const double v = number.toDouble(&ok); // "" and "." give 0
    return ok && std::isfinite(v) ? v : 0;
}

qint64 roundHalfEven(double x)
{
    return qint64(wholeHalfEven(x));
}

double wholeHalfEven(double x)
{
    return std::isfinite(x) ? std::nearbyint(x) : 0; // default rounding mode is to nearest, ties to even
}

std::optional<double> toNumber(const QString& text, const QLocale& locale)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    double v = locale.toDouble(t, &ok);
    if (!ok)
        v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<qint32> toWholeNumber(const QString& text, const QLocale& locale)
{
    const auto v = toNumber(text, locale);
    if (!v || *v > 2147483648.0 || *v < -2147483649.0)
        return std::nullopt;
    // Halves at the ends round out of the range (2147483647.5 gives 2147483648).
    const qint64 n = roundHalfEven(*v);
    if (n > 2147483647 || n < -2147483648LL)
        return std::nullopt;
    return qint32(n);
}

std::optional<float> toSingle(const QString& text, const QLocale& locale)
{
    const auto v = toNumber(text, locale);
    if (!v || std::fabs(*v) > std::numeric_limits<float>::max())
        return std::nullopt;
    return float(*v);
}

QString shortestSingle(float value, const QLocale& locale)
{
    // QString::number and toFloat, not printf and strtof: those follow the C library's locale.
    // Very large and very small values keep their exponent ("1e-10"): a plain decimal form
    // of seven places would make them 0, and every reader of these texts reads the exponent.
    QString text;
    for (int digits = 1; digits <= 7; ++digits) {
        text = QString::number(double(value), 'g', digits);
        bool ok = false;
        if (text.toFloat(&ok) == value && ok)
            break;
    }
    text.replace(QLatin1Char('.'), locale.decimalPoint());
    return text;
}

}
