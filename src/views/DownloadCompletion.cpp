#include "DownloadCompletion.h"

#include "LivePortTable.h"
#include "ViewSettings.h"
#include "common/SettingsSchema.h"
#include "HistoryIntake.h"
#include "files/AnnotationFile.h"
#include "link/LoggerLink.h"
#include "views/EditorRows.h"

namespace {

// A voltage or power factor goes into the file only as a figure. A box the user is still
// typing in ("0" of "0.5") or has left holding no number ("1.0.") gives the last figure it
// held; one left reading as 0 gives the default, which the live table puts there. A row the
// live table does not draw (ports 11 to 30 of an RS-232 logger) has none of these.
QString figureOf(EditorRows::Kind kind, const QString& text, const QString& lastFigure, bool drawn, bool typing,
                 const QString& defaultText, const QLocale& locale)
{
    if (EditorRows::isFigure(kind, text, locale))
        return text;
    if (!drawn)
        return {};
    if (typing || !EditorRows::readsAsZero(text, locale))
        if (!lastFigure.isEmpty())
            return lastFigure;
    return defaultText;
}

// The new file's names, volts and power factors are the logger's: a side file under its name
// was kept for an older file and would override them. Only a written file drops it, so a
// failed or cancelled download loses nothing.
void dropOldSideFile(const QString& downloadPath, DownloadFileWriter::Result& result)
{
    const QString side = AnnotationFile::pathBeside(downloadPath);
    const QString reason = AnnotationFile::remove(side);
    if (reason.isEmpty())
        return;
    result.ok = false;
    result.message += QStringLiteral(", but the old side file could not be deleted: ") + side + QStringLiteral(" (") +
                      reason + QLatin1Char(')');
}

}

namespace DownloadCompletion {

DownloadFileWriter::Rows rowsOf(const EditorRows& rows, const ViewSettings& settings, int drawnRows)
{
    using Kind = EditorRows::Kind;
    const QLocale locale;
    const QString voltDefault = SettingsSchema::usableVoltDefault(settings.voltDefault, locale);
    const QString pfDefault = SettingsSchema::usablePFDefault(settings.pfDefault, locale);
    // The live rows' own texts, also when a file view has the boxes while the download ends.
    const LiveEntries live = rows.liveEntries();
    const auto typing = [&](Kind kind, int row) { return rows.liveInBoxes && rows.beingEdited(kind, row); };
    DownloadFileWriter::Rows texts;
    for (size_t i = 0; i < texts.size(); ++i) {
        const bool drawn = int(i) < drawnRows;
        texts[i] = {live.name[i],
                    figureOf(Kind::Volt, live.volt[i], live.lastVolt[i], drawn, typing(Kind::Volt, int(i)), voltDefault, locale),
                    figureOf(Kind::PF, live.pf[i], live.lastPf[i], drawn, typing(Kind::PF, int(i)), pfDefault, locale)};
    }
    return texts;
}

std::optional<DownloadFileWriter::Result> finish(LoggerLink& link, const EditorRows& rows, const ViewSettings& settings)
{
    if (link.DownloadPath.isEmpty())
        return std::nullopt;
    const QString path = link.DownloadPath;
    link.DownloadPath.clear();
    const DownloadFileWriter::Rows texts = rowsOf(rows, settings, LivePortTable::rowCount(link.state().UsbLoggerPresent));
    DownloadFileWriter::Result result = DownloadFileWriter::WriteDownloadFile(link.state(), texts, path);
    if (result.ok)
        dropOldSideFile(path, result);
    if (result.ok && settings.keepHistory)
        if (const auto failed = HistoryIntake::importDownload(path))
            result.warning = HistoryIntake::warning(*failed);
    return result;
}

}
