#include "NumberText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace NumberText {

QString formatFixed(double x, int decimals, const QLocale& locale)
{
    if (!std::isfinite(x))
        x = 0;
    const double factor = std::pow(10.0, decimals);
    // Round on the decimal value: nudge by a relative epsilon so 0.125 (stored as 0.12499..) goes up.
    double scaled = std::fabs(x) * factor;
    scaled = std::floor(scaled + 0.5 + scaled * 4 * std::numeric_limits<double>::epsilon());
    double rounded = std::copysign(scaled / factor, x);
    if (rounded == 0)
        rounded = 0; // no "-0.00"
    QString text = QString::number(rounded, 'f', decimals);
    if (decimals > 0)
        text.replace(QLatin1Char('.'), locale.decimalPoint());
    return text;
}

double val(const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    int i = 0;
    const int n = int(bytes.size());
    while (i < n && (bytes[i] == ' ' || bytes[i] == '\t'))
        ++i;
    QByteArray number;
    if (i < n && (bytes[i] == '-' || bytes[i] == '+'))
        number += bytes[i++];
    bool seenPoint = false;
    bool seenDigit = false;
    for (; i < n; ++i) {
        const char c = bytes[i];
        if (c >= '0' && c <= '9') {
            number += c;
            seenDigit = true;
        } else if (c == '.' && !seenPoint) {
            number += c;
            seenPoint = true;
        } else if (c == ' ') {
            continue; // the original reader skips blanks inside the number
        } else {
            break;
        }
    }
    if (!seenDigit)
        return 0;
    return std::strtod(number.constData(), nullptr);
}

qint64 roundHalfEven(double x)
{
    if (!std::isfinite(x))
        return 0;
    return qint64(std::nearbyint(x)); // default rounding mode is to nearest, ties to even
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
    char buffer[64];
    for (int digits = 1; digits <= 7; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, double(value));
        if (std::strtof(buffer, nullptr) == value)
            break;
    }
    QString text = QString::fromLatin1(buffer);
    if (text.contains(QLatin1Char('e'))) {
        // Keep a plain decimal form, which every reader of these files understands.
        text = QString::number(double(value), 'f', 7);
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    text.replace(QLatin1Char('.'), locale.decimalPoint());
    return text;
}

}
