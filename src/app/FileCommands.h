#pragma once
#include <QObject>

struct LoadedFile;
class NavigationPanel;
class PictureWidget;
class Prompts;
class SettingsPanel;
struct EditorRows;
struct RenderContext;
enum class ViewButton;

// Print, Copy and Delete of a file's button row: the shown view to paper (or a PDF file
// when there is no printer), its figures to the clipboard, and the selected file removed
// with its side file.
class FileCommands : public QObject {
    Q_OBJECT
public:
    FileCommands(Prompts& prompts, const SettingsPanel& settings, NavigationPanel& list, PictureWidget& picture,
                 QObject* parent = nullptr);

    // ctx: filled for the view as the picture shows it, its fileName the shown file's.
    void print(const RenderContext& ctx);
    // The text of the view shown (the figures of the Figures view, else the hours).
    void copy(ViewButton view, const LoadedFile& file, const EditorRows& editors);
    void deleteSelected();

private:
    void printToPdf(const RenderContext& ctx);
    void tell(const QString& text);

    Prompts& prompts;
    const SettingsPanel& settings;
    NavigationPanel& list;
    PictureWidget& picture;
};
