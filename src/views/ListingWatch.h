#pragma once
#include <QDateTime>
#include <QString>

// When the navigation list must read the file location again, and measure its width again.
// The live view asks five times a second, and a location of thousands of downloads costs a
// large share of a core to read and measure each time; its names change only with the folder.
class ListingWatch {
public:
    // True when the folder must be read now: another folder, a modification time other than
    // at the last reading, one so close to that reading that a coarse file system (FAT: two
    // seconds) may still add files under the same time, or a minute since the last reading
    // (a file made readable changes no folder time). `modified` is invalid when the folder
    // cannot be read; such a folder is read every time (it costs nothing).
    bool listingDue(const QString& folder, const QDateTime& modified, const QDateTime& now);

    // True when the list's width must be measured again: the list changed, or its count, or
    // the font.
    bool widthDue(bool listChanged, int count, const QString& fontKey);

private:
    QString folder;
    QDateTime folderModified;
    QDateTime listedAt;
    int measuredCount = -1;
    QString measuredFont;
};
