#pragma once
#include "views/RenderSetup.h"
#include "views/ViewSettings.h"
#include "common/InstantRange.h"
#include "files/UsageSeries.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

// The options the file-view commands share: FILE, --view, --unit, --cost and --tariff, plus the
// value options a command names itself (--out, --width ...). What the command line leaves
// out comes from the stored settings, as the window would have it.
struct ViewOptions {
    QString file;
    ViewButton view = ViewButton::Totals;
    // The stored settings with --unit, --cost and --tariff applied.
    ViewSettings settings;
    // The command's own value options, by name with the dashes ("--out").
    QHash<QString, QString> values;
    // --history: a period of the history instead of FILE, of the logger named by --logger (its
    // name or serial number; empty: the only one), from --from to --to (seconds since 1970 UTC).
    bool history = false;
    QString logger;
    qint64 from = 0;
    qint64 to = 0;
    // FILE's --from and --to: the stretch of the file's hours the view shows (none: all).
    std::optional<InstantRange> range;
    // The period read from the history (by readSource).
    std::optional<UsageSeries> series;

    // Parses args. `valueOptions` are the further options that take a value; `viewAllowed`
    // says whether --view is accepted; the history's options are always. On bad arguments:
    // nothing, with the reason in *error.
    static std::optional<ViewOptions> parse(const QStringList& args, const QStringList& valueOptions,
                                            bool viewAllowed, QString* error);
    // The stored settings, read the way start-up reads them into the controls.
    static ViewSettings storedSettings();
    // A number option that must be a whole number in [low, high], or `fallback` when absent.
    std::optional<int> wholeValue(const QString& name, int fallback, int low, int high) const;

    // Why the download file cannot be read, or empty when it can. Only regular files are
    // opened: opening a pipe would wait for a writer for ever.
    QString unreadableReason() const;
    // Gets what the view shows: the --history period from the history, or FILE checked for
    // reading (and for holding an hour of its range). 0, or the command's exit code once the reason is said ("orva COMMAND: ...").
    int readSource(const char* command);

    // The render set-up of FILE's view as the window would make it: the settings, the file's
    // folder and name, and for the Totals (the one file view whose rows follow the name boxes)
    // the boxes measured in the chosen font at twipsPerPixel.
    RenderSetup setup(double twipsPerPixel) const;
    // The live view's set-up: the settings, no file, and the boxes measured, as its rows
    // follow them.
    RenderSetup liveSetup(double twipsPerPixel) const;
    // The same without measuring the boxes, for work that lays nothing out (the figures of
    // `orva copy`): it needs no fonts, so no GUI.
    RenderSetup fileSetup() const;

private:
    // The --from and --to period read and checked; nothing with the reason in *error.
    std::optional<ViewOptions> periodChecked(QString* error);
};
