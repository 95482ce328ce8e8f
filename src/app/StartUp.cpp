#include "StartUp.h"

#include <QDir>
#include <algorithm>
#include <cstring>

namespace StartUp {

QString StripAtNul(const QString& text)
{
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? QString() : text.left(nul);
}

QString currencySymbol(const QLocale& locale)
{
    char buffer[100];
    std::memset(buffer, 0, sizeof buffer);
    const QByteArray symbol = locale.currencySymbol().toUtf8();
    // 99 bytes are offered; a symbol that long is cut at a character boundary.
    qsizetype length = std::min<qsizetype>(symbol.size(), 99);
    while (length > 0 && length < symbol.size() && (uchar(symbol[length]) & 0xC0) == 0x80)
        --length;
    std::memcpy(buffer, symbol.constData(), size_t(length));
    return StripAtNul(QString::fromUtf8(buffer, sizeof buffer));
}

std::optional<ProductPicture> findProductPicture(const QString& folder, int major, int minor, int patch)
{
    if (folder.isEmpty())
        return std::nullopt;
    QDir dir(folder);
    const QStringList names = dir.entryList({QStringLiteral("APP*.JPG")}, QDir::Files, QDir::Name);
    if (names.isEmpty())
        return std::nullopt;
    QString caption = names.first().mid(3);
    caption.remove(QStringLiteral(".JPG"), Qt::CaseInsensitive);
    caption += QStringLiteral(" v%1.%2.%3").arg(major).arg(minor).arg(patch);
    return ProductPicture{dir.filePath(names.first()), caption};
}

QRectF repairPlacement(QRectF twips)
{
    if (twips.left() < 0)
        twips.moveLeft(0);
    if (twips.top() < 0)
        twips.moveTop(0);
    if (twips.width() < 4000)
        twips.setWidth(4000);
    if (twips.height() < 4000)
        twips.setHeight(4000);
    return twips;
}

}
