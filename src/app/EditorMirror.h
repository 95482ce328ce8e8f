#pragma once
#include "views/EditorRows.h"

#include <QObject>

class PictureWidget;
class QWidget;

// Mirrors the EditorRows model into the picture's real row editors after a render, and
// writes the user's own edits back: a user edit sets the row's pending mark when the user
// is working in a control of the same kind. Programmatic changes never mark.
class EditorMirror : public QObject {
    Q_OBJECT
public:
    EditorMirror(EditorRows& rows, PictureWidget& picture, QObject* parent = nullptr);

    // Connects the editors that exist now (index 0, then 1..30 once created).
    void connectRows();
    // Model -> widgets: texts, check states, places and visibility.
    void show();
    // The kind and index of an editor widget (Kind::None for any other widget).
    static EditorRows::Kind kindOf(const QWidget* widget, int* index = nullptr);

private:
    void focusChanged(QWidget* now);
    void edited(EditorRows::Kind kind, int row, const QString& text);
    void clicked(int row, bool checked);

    EditorRows& rows;
    PictureWidget& picture;
    int connectedRows = 0;
};
