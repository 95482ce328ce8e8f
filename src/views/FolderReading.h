#pragma once
#include <QSet>
#include <QString>
#include <QStringList>

// One reading of the file location, with what changed since the reading before it, worked
// out where it was read so that the window applies a change of a few files to a list of
// thousands without comparing them all.
struct FolderReading {
    QStringList files;      // the download files, in the system's order
    QSet<QString> present;  // the same names
    int before = 0;         // how many files the reading before had
    QStringList added;      // in files, not in the reading before, in files' order
    QSet<QString> gone;     // in the reading before, not in files

    // The reading of files after the reading `previous`.
    static FolderReading after(const QSet<QString>& previous, QStringList files)
    {
        FolderReading r;
        r.present = QSet<QString>(files.begin(), files.end());
        r.before = int(previous.size());
        for (const QString& name : files) {
            if (!previous.contains(name))
                r.added << name;
        }
        for (const QString& name : previous) {
            if (!r.present.contains(name))
                r.gone.insert(name);
        }
        r.files = std::move(files);
        return r;
    }
};
