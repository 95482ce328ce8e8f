#pragma once
#include <QLocale>
#include <QRectF>
#include <QString>
#include <optional>

// The pieces of start-up that are plain logic.
namespace StartUp {
struct ProductPicture {
    QString path;
    QString caption;
};
// The first "APP*.JPG" (any letter case) in folder, with the caption it gives: the name
// without "APP" and ".JPG", then " v" and the version.
std::optional<ProductPicture> findProductPicture(const QString& folder, int major = ORVA_VERSION_MAJOR,
                                                 int minor = ORVA_VERSION_MINOR, int patch = ORVA_VERSION_PATCH);

// Makes the file location when nothing of its name exists: one folder, in a parent that
// exists, and only for a full path, so that a half-typed path never becomes a tree of
// folders. The default location is made with its parents (a fresh account may have no
// documents folder yet). False when nothing was made.
bool makeFileLocation(const QString& location, const QString& defaultLocation);

// The stored placement made usable: left and top at least 0, width and height at least 4000.
QRectF repairPlacement(QRectF twips);
}
