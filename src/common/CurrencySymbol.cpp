/*
 * Turns the locale's currency symbol into UTF-8, bounds it to 99 bytes and turns it back into text
 * that ends at the first NUL.
 */
#include "CurrencySymbol.h"

#include <algorithm>
#include <cstring>

namespace CurrencySymbol {

QString StripAtNul(const QString& text)
{
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? QString() : text.left(nul);
}

QString of(const QLocale& locale)
{
    char buffer[100];
    // The zero fill leaves a NUL after the symbol; without one StripAtNul would return an empty
    // text.
    std::memset(buffer, 0, sizeof buffer);
    const QByteArray symbol = locale.currencySymbol().toUtf8();
    // 99 bytes are offered; a symbol that long is cut at a character boundary.
    qsizetype length = std::min<qsizetype>(symbol.size(), 99);
    while (length > 0 && length < symbol.size() && (uchar(symbol[length]) & 0xC0) == 0x80)
        --length;
    std::memcpy(buffer, symbol.constData(), size_t(length));
    return StripAtNul(QString::fromUtf8(buffer, sizeof buffer));
}

}
