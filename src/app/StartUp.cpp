/*
 * Finds the product picture and builds its caption, creates the file location folder and corrects
 * a stored placement; the functions share no state.
 */
#include "StartUp.h"

#include <QDir>
#include <QFileInfo>

namespace StartUp {

std::optional<ProductPicture> findProductPicture(const QString& folder, int major, int minor, int patch)
{
    // QDir takes an empty path as the current directory, which would then be searched.
    if (folder.isEmpty())
        return std::nullopt;
    QDir dir(folder);
    const QStringList names = dir.entryList({QStringLiteral("APP*.JPG")}, QDir::Files, QDir::Name);
    if (names.isEmpty())
        return std::nullopt;
    // With version 1.2.3, "APPDemo.jpg" gives "Demo v1.2.3".
    QString caption = names.first().mid(3);
    caption.remove(QStringLiteral(".JPG"), Qt::CaseInsensitive);
    caption += QStringLiteral(" v%1.%2.%3").arg(major).arg(minor).arg(patch);
    return ProductPicture{dir.filePath(names.first()), caption};
}

bool makeFileLocation(const QString& location, const QString& defaultLocation)
{
    // A relative one would land wherever the program was started from.
    if (!QDir::isAbsolutePath(location) || QFileInfo::exists(location))
        return false;
    // mkdir makes the last folder only, and fails when its parent is missing.
    return location == defaultLocation ? QDir().mkpath(location) : QDir().mkdir(location);
}

QRectF repairPlacement(QRectF twips)
{
    // Moving keeps the size and resizing keeps the left and top: left -300 with width 2000 becomes
    // left 0 with width 4000.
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
