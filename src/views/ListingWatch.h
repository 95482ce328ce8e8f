#pragma once
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

// When the navigation list must read the file location again, and measure its width again;
// and the files of a reading that the list has still to take.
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
    // Whether the last measuring was of count entries in this font.
    bool measuredAs(int count, const QString& fontKey) const { return count == measuredCount && fontKey == measuredFont; }
    // The width the last measuring gave the list.
    double widest() const { return widestFound; }
    void measured(double width) { widestFound = width; }
    // The width of an entry's text in the font of the last widthDue: measured once per name
    // and font, so that a list of thousands measures only its new entries.
    double textWidth(const QString& text, const std::function<double(const QString&)>& measure);

    // The files of folder's last reading that the list has still to take, in the reading's order.
    void wait(const QString& folder, QStringList names);
    // Adds names to those waiting (a later reading's new files).
    void alsoWait(const QString& folder, const QStringList& names);
    // Keeps waiting only the names that are still present.
    void keepWaiting(const QSet<QString>& present);
    int waitingCount() const { return int(waiting.size() - nextWaiting); }
    // Up to `most` of them, taken off the waiting ones; none when they were of another folder.
    QStringList nextToAdd(const QString& folder, int most);
    bool hasWaiting() const { return waitingCount() > 0; }

private:
    QString folder;
    QDateTime folderModified;
    QDateTime listedAt;
    int measuredCount = -1;
    QString measuredFont;
    double widestFound = 0;
    QHash<QString, double> widths;
    QString waitingFolder;
    QStringList waiting;
    qsizetype nextWaiting = 0; // waiting's first name not taken yet
};
