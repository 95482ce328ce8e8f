#include "FileCommands.h"

#include "NavigationPanel.h"
#include "PictureWidget.h"
#include "Prompts.h"
#include "SettingsPanel.h"
#include "common/FileName.h"
#include "common/NativeFile.h"
#include "files/AnnotationFile.h"
#include "views/ClipboardText.h"
#include "views/EditorRows.h"
#include "views/NavigationList.h"
#include "views/PrintJob.h"
#include "views/RenderContext.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPrinter>
#include <QPrinterInfo>

FileCommands::FileCommands(Prompts& prompts, const SettingsPanel& settings, NavigationPanel& list,
                           PictureWidget& picture, QObject* parent)
    : QObject(parent), prompts(prompts), settings(settings), list(list), picture(picture)
{
}

void FileCommands::tell(const QString& text) { prompts.message(text, QString()); }

void FileCommands::print(const RenderContext& ctx)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        printToPdf(ctx);
        return;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    const QString failure = PrintJob::print(printer, ctx);
    picture.showChanges(); // the Totals view redraws its table part on the picture
    if (!failure.isEmpty())
        tell(QStringLiteral("Printing failed: ") + failure);
}

// Without a printer the view can still go to paper later: as a PDF file, by the same print
// job as orva print --pdf, named after the download file in the file location.
void FileCommands::printToPdf(const RenderContext& ctx)
{
    if (!prompts.askYesNo(QStringLiteral("No printer is available. Save the view as a PDF file?"), QStringLiteral("Print")))
        return;
    const QString suggested = QDir(settings.FileBox->text()).filePath(QFileInfo(ctx.fileName).completeBaseName() +
                                                                      QStringLiteral(".pdf"));
    QString path = prompts.saveFileName(suggested, QStringLiteral("PDF files (*.pdf)"));
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    const QString failure = PrintJob::printPdf(path, ctx);
    picture.showChanges();
    if (!failure.isEmpty())
        tell(QStringLiteral("The PDF file could not be written: ") + path + QStringLiteral(" (") + failure +
             QLatin1Char(')'));
}

void FileCommands::copy(ViewButton view, const LoadedFile& file, const EditorRows& editors)
{
    const QString text = ClipboardText::forView(view, file, editors.DevName.text, settings.unit());
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
    tell(QStringLiteral("Data copied to clipboard"));
}

void FileCommands::deleteSelected()
{
    const int index = list.currentRow();
    if (!NavigationList::isFile(index))
        return;
    const QString location = settings.FileBox->text();
    const QString name = list.entry(index);
    // The side file goes with it: a later download of the same name would show its edits.
    const QString side = AnnotationFile::pathFor(location, name);
    QString question = QStringLiteral("Are you sure? This deletes ") + FileName::shown(name);
    if (NativeFile::isRegularFile(side))
        question += QStringLiteral(" and ") + FileName::shown(AnnotationFile::nameFor(name));
    if (!prompts.askYesNo(question + QLatin1Char('.'), QStringLiteral("Delete file")))
        return;
    if (const QString reason = NativeFile::remove(QDir(location).filePath(name)); !reason.isEmpty()) {
        tell(QStringLiteral("The file could not be deleted: ") + reason);
        return;
    }
    const QString sideFailure = AnnotationFile::remove(side);
    list.removeEntry(index);
    // The entry that took its place, else the one before it, else "Connect".
    int next = index < list.count() ? index : index - 1;
    if (!NavigationList::isFile(next))
        next = NavigationList::kConnect;
    // Told once the entry is gone, so that no edit of it is written while the box is open.
    list.choose(next);
    if (!sideFailure.isEmpty())
        tell(QStringLiteral("The side file could not be deleted: ") + FileName::shown(side) + QStringLiteral(" (") +
             sideFailure + QLatin1Char(')'));
}
