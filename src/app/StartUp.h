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

// The stored placement made usable: left and top at least 0, width and height at least 4000.
QRectF repairPlacement(QRectF twips);
}
