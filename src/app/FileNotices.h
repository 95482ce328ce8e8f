#pragma once
#include "views/HistoryIntake.h"

#include <QObject>
#include <QString>

class Prompts;
class QCheckBox;

// What the window tells of a file it has shown, once the render that showed it is over: a
// record listing that could not be written, and what the history could not take of it.
class FileNotices : public QObject {
    Q_OBJECT
public:
    // keepHistory: the settings panel's "Keep a history of downloads".
    FileNotices(Prompts& prompts, const QCheckBox& keepHistory, QObject* parent = nullptr);

    // A render wrote the record listing, or failed to (`failure` not empty). A failure is told
    // once after the render that found it, not at every render; told again after a render
    // that wrote the listing.
    void listingWritten(const QString& failure);
    // A file was shown: it goes into the history when one is kept; what the history lacks is
    // told then.
    void fileShown(const QString& path);

private:
    void tellLater(const QString& text);

    Prompts& prompts;
    const QCheckBox& keepHistory;
    HistoryIntake historyIntake; // the opened files, each content once
    QString toldListingFailure;
};
