/*
 * Puts message boxes off with zero-delay timers until control is back in the event loop, so none
 * opens inside the call that reported the file or the failure.
 */
#include "FileNotices.h"

#include "Prompts.h"
#include "common/Guarded.h"

#include <QCheckBox>
#include <QTimer>

FileNotices::FileNotices(Prompts& prompts, const QCheckBox& keepHistory, QObject* parent)
    : QObject(parent), prompts(prompts), keepHistory(keepHistory)
{
}

void FileNotices::tellLater(const QString& text)
{
    QTimer::singleShot(0, this, [this, text] { prompts.message(text, QString()); });
}

void FileNotices::listingWritten(const QString& failure)
{
    // An empty failure after a failed one passes this test and clears the remembered text, so the
    // same failure is told again later.
    if (failure == toldListingFailure)
        return;
    toldListingFailure = failure;
    if (!failure.isEmpty())
        tellLater(failure);
}

void FileNotices::fileShown(const QString& path)
{
    if (!keepHistory.isChecked())
        return;
    QTimer::singleShot(0, this, [this, path] {
        guarded([&] {
            if (const auto failed = historyIntake.opened(path))
                prompts.message(HistoryIntake::warning(*failed), QString());
        });
    });
}
