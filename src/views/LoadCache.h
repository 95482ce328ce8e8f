#pragma once
#include "files/PortWrites.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <memory>
#include <optional>

struct LoadedFile;

// The last download file a file view loaded, as loading and decoding left it. Rendering
// the same unchanged file again (same path, size and modification time, read in the same
// locale) restores it instead of reading the file: resize, drag, unit change and the view
// buttons then cost only the drawing. The side file is read at every render anyway.
class LoadCache {
public:
    LoadCache();
    ~LoadCache();

    // What identifies a loaded file; empty when the path is no regular file.
    struct Key {
        QString path;
        qint64 size = 0;
        QDateTime modified;
        QLocale locale;
        bool operator==(const Key& other) const = default;
    };
    static std::optional<Key> keyOf(const QString& path, const QLocale& locale);

    // Puts what loading the file gave into file (the port records get the same writes
    // again); false when this is not the file kept.
    bool restore(const std::optional<Key>& key, LoadedFile& file, QString& listingFailure) const;
    // Keeps what loading gave: file right after loading and decoding, the writes the loading
    // made to the port records, and the record listing's failure.
    void keep(const Key& key, const LoadedFile& file, const PortWrites& writes, const QString& listingFailure);
    void forget();

private:
    std::optional<Key> kept;
    std::unique_ptr<LoadedFile> loaded;
    PortWrites writes;
    QString listingFailure;
};
