#pragma once
#include <QObject>
#include <QString>

class LoggerLink;
class Prompts;
class QPushButton;
class SettingsPanel;
struct EditorRows;

// The Download and Reset buttons and the questions about a running download: whether a
// logger can be asked at all, where the file goes, cancelling it, and telling how it ended.
class DownloadFlow : public QObject {
    Q_OBJECT
public:
    // editors: the live port table's rows, whose texts go into the download file.
    DownloadFlow(LoggerLink& link, Prompts& prompts, const SettingsPanel& settings, const EditorRows& editors,
                 QPushButton& downloadButton, QObject* parent = nullptr);

    // Cancels the running download when the user agrees; else asks for a file and starts a
    // download into it, of every block when `full`.
    void downloadClicked(bool full);
    void resetClicked();
    // The link's queue drained: a pending download is written and how that went told.
    void queueDrained();
    // The link gave up the pending download for `why`.
    void failed(const QString& why);
    // Quitting may go ahead as far as the download goes: none runs, or the user agrees to
    // lose it.
    bool quitAgreed();

signals:
    void renderWanted();

private:
    bool loggerToAsk();
    bool askAboutDownload(const QString& text, const QString& title);
    void ended();
    void tell(const QString& text);

    LoggerLink& link;
    Prompts& prompts;
    const SettingsPanel& settings;
    const EditorRows& editors;
    QPushButton& downloadButton;
    bool questionOpen = false; // a question about the running download awaits its answer
};
