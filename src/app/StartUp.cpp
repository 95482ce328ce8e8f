#include "StartUp.h"

#include <QDir>

namespace StartUp {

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
