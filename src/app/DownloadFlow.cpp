#include "DownloadFlow.h"

#include "Prompts.h"
#include "SettingsPanel.h"
#include "common/SafeFile.h"
#include "link/ConnectAdvice.h"
#include "link/LoggerLink.h"
#include "views/DownloadCompletion.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <utility>

DownloadFlow::DownloadFlow(LoggerLink& link, Prompts& prompts, const SettingsPanel& settings, const EditorRows& editors,
                           QPushButton& downloadButton, QObject* parent)
    : QObject(parent), link(link), prompts(prompts), settings(settings), editors(editors),
      downloadButton(downloadButton)
{
}

void DownloadFlow::tell(const QString& text) { prompts.message(text, QString()); }

// Download and Reset say at once when no logger can be asked, and what to check, instead of
// asking for a file name and then waiting for answers that cannot come.
bool DownloadFlow::loggerToAsk()
{
    const LoggerState& state = link.state();
    if (state.loggerConnected())
        return true;
    tell(state.UsbLoggerPresent ? state.UsbOpenFailure
                                : ConnectAdvice::noLogger(settings.ChkUSB->isChecked(), settings.chkRS232->isChecked()));
    return false;
}

// A question about the running download, answered while the download goes on. When it ends
// meanwhile the question is withdrawn (false): what it asked about is over, and how the
// download ended is told instead.
bool DownloadFlow::askAboutDownload(const QString& text, const QString& title)
{
    const bool outer = std::exchange(questionOpen, true);
    const bool yes = prompts.askYesNo(text, title);
    questionOpen = outer;
    return yes;
}

void DownloadFlow::ended()
{
    if (std::exchange(questionOpen, false))
        prompts.withdrawQuestion();
}

void DownloadFlow::downloadClicked(bool full)
{
    // One download at a time: a second would only add its blocks behind the first.
    if (link.downloadPending()) {
        if (askAboutDownload(QStringLiteral("A download is running. Cancel it? Nothing will be saved."),
                             QStringLiteral("Download"))) {
            link.cancelDownload();
            emit renderWanted();
        }
        return;
    }
    if (!loggerToAsk())
        return;
    const QString path =
        prompts.saveFileName(settings.FileBox->text(), QStringLiteral("Download files (*.CSV *.csv)"));
    if (path.isEmpty())
        return;
    // Said now, not after the whole download: a device, pipe or folder is never replaced.
    if (const QString reason = SafeFile::refusal(path); !reason.isEmpty()) {
        tell(QStringLiteral("Download could not be saved: ") + path + QStringLiteral(" (") + reason + QLatin1Char(')'));
        return;
    }
    link.startDownload(path, full);
    if (full)
        downloadButton.setText(QStringLiteral("Dwl"));
    emit renderWanted();
}

void DownloadFlow::resetClicked()
{
    if (!loggerToAsk())
        return;
    if (prompts.askYesNo(QStringLiteral("Reset the logger? This erases its memory; download it first if you need the data."),
                         QStringLiteral("Reset")))
        link.reset();
}

void DownloadFlow::queueDrained()
{
    const auto result = DownloadCompletion::finish(link, editors, settings.viewSettings());
    if (!result)
        return;
    ended();
    tell(result->message);
    if (!result->warning.isEmpty())
        tell(result->warning);
}

void DownloadFlow::failed(const QString& why)
{
    ended();
    tell(why);
}

bool DownloadFlow::quitAgreed()
{
    return !link.downloadPending() ||
           askAboutDownload(QStringLiteral("A download is running. Quit and lose it?"), QStringLiteral("Quit"));
}
