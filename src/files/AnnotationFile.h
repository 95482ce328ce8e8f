#pragma once
#include "PortRecord.h"

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <array>
#include <bitset>
#include <optional>

struct AnnotationEdits;

// The tab-separated side file beside a download file that keeps the user's edits: the device
// name and, per port, serial number, name, notes, voltage, power factor, total and use flag.
class AnnotationFile {
public:
    using PortTable = std::array<PortRecord, 31>;

    // What reading a file changed besides the port records.
    struct Applied {
        bool found = false;                 // the file existed and was read
        std::optional<QString> deviceName;  // from a "Device" line
        std::bitset<31> portLines;          // ports that had a line of their own
        int inUseLines = 0;                 // port lines whose use flag is 1
    };

    // The location, a separator and the download file's name with every ".CSV", in any
    // letter case, replaced by ".txt" (Dwl0042.csv -> Dwl0042.txt, a.csv.CSV -> a.txt.txt).
    // Empty when the name holds no ".CSV": such a download file has no side file.
    static QString pathFor(const QString& location, const QString& downloadName);
    // The side file's name alone (Dwl0042.csv -> Dwl0042.txt); empty as for pathFor.
    static QString nameFor(const QString& downloadName);
    // The side file of the download file at downloadPath: in its folder, named by nameFor.
    static QString pathBeside(const QString& downloadPath);
    // Deletes the side file at path, the very one apply() would read; empty when done or when
    // there is none (a folder or device of that name is none and is left alone), otherwise
    // why not. It waits up to kRemoveWaitMs for a write of the file under way to end.
    static QString remove(const QString& path);
    static constexpr int kRemoveWaitMs = 1000;

    // Reads the file at path into ports. When it exists every port 0..30 is first set in use,
    // so that ports it does not list stay in use.
    static Applied apply(const QString& path, PortTable& ports, const QLocale& locale = QLocale());
    // The same for the file's bytes (the "exists" part already decided).
    static Applied applyText(const QByteArray& bytes, PortTable& ports, const QLocale& locale = QLocale());

    // The whole file: device line, header, ports 1..30 and an empty line, CR LF, Windows-1252.
    static QByteArray text(const QString& deviceName, const PortTable& ports, const QLocale& locale = QLocale());
    // Replaces the file at path; false when it cannot be written, the reason then in *error.
    static bool write(const QString& path, const QString& deviceName, const PortTable& ports,
                      const QLocale& locale = QLocale(), QString* error = nullptr);

    // How writing edits went.
    enum class EditsOutcome {
        Written,
        Busy,     // another writer held the file for the whole wait: nothing written, try again
        Replaced, // their download file was replaced or deleted: nothing written, drop them
        Failed,   // the file could not be written (reason): drop them
    };
    struct EditsWritten {
        EditsOutcome outcome = EditsOutcome::Failed;
        QString reason;
        // Written: the device name and the records as the file now holds them.
        QString deviceName;
        PortTable ports{};
    };
    // A window waits no longer than this for another writer, so that it never stalls.
    static constexpr int kEditsWaitMs = 100;
    // Under the side file's lock: reads the file as it is now, puts the edited fields over it
    // and writes it, every other field as it was. Lines the file lacks come from what the
    // window showed.
    static EditsWritten writeEdits(const AnnotationEdits& edits, const QLocale& locale = QLocale(),
                                   int waitMs = kEditsWaitMs);
};
