/*
 * Keeps the row editors on the picture and the EditorRows model in step, in both directions.
 * Signals raised by the user's typing, clicking and focus moves carry changes into the model,
 * while show() copies the model into the widgets. The two don't feed each other, because setText()
 * and setChecked() emit neither textEdited nor clicked. Rows created later need another
 * connectRows() before their edits reach the model.
 */
#include "EditorMirror.h"

#include "FitFont.h"
#include "PictureWidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

EditorMirror::EditorMirror(EditorRows& r, PictureWidget& p, QObject* parent) : QObject(parent), rows(r), picture(p)
{
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusChanged(now); });
    connect(picture.DevName, &QLineEdit::textEdited, this,
            [this](const QString& t) { edited(EditorRows::Kind::DevName, 0, t); });
    connectRows();
}

void EditorMirror::connectRows()
{
    using Kind = EditorRows::Kind;
    // Resumes at connectedRows, so a repeated call connects only new rows and no edit arrives
    // twice. Only Inp is tested for null: the row's other three widgets must exist whenever it
    // does.
    for (int i = connectedRows; i < EditorRows::kRows && picture.Inp[size_t(i)]; ++i) {
        connect(picture.Inp[size_t(i)], &QLineEdit::textEdited, this, [this, i](const QString& t) { edited(Kind::Inp, i, t); });
        connect(picture.Volt[size_t(i)], &QLineEdit::textEdited, this, [this, i](const QString& t) { edited(Kind::Volt, i, t); });
        connect(picture.PF[size_t(i)], &QLineEdit::textEdited, this, [this, i](const QString& t) { edited(Kind::PF, i, t); });
        connect(picture.ChkUse[size_t(i)], &QCheckBox::clicked, this, [this, i](bool on) { clicked(i, on); });
        connectedRows = i + 1;
    }
}

EditorRows::Kind EditorMirror::kindOf(const QWidget* widget, int* index)
{
    using Kind = EditorRows::Kind;
    if (!widget)
        return Kind::None;
    const QString name = widget->objectName();
    // Without a "row" property the index is -1. For a null widget it isn't written at all, so the
    // caller has to preset it.
    if (index)
        *index = widget->property("row").isValid() ? widget->property("row").toInt() : -1;
    if (name == QLatin1String("Inp"))
        return Kind::Inp;
    if (name == QLatin1String("Volt"))
        return Kind::Volt;
    if (name == QLatin1String("PF"))
        return Kind::PF;
    if (name == QLatin1String("ChkUse"))
        return Kind::ChkUse;
    if (name == QLatin1String("DevName"))
        return Kind::DevName;
    return Kind::None;
}

void EditorMirror::focusChanged(QWidget* now)
{
    int index = -1;
    const EditorRows::Kind kind = kindOf(now, &index);
    rows.focusMoved(kind, index);
    if (kind == EditorRows::Kind::Inp) {
        // After the click that brought the focus has placed its cursor.
        QPointer<QLineEdit> box = qobject_cast<QLineEdit*>(now);
        // By the time this runs the box may be deleted, which the QPointer catches, or the focus
        // may have moved on.
        QTimer::singleShot(0, this, [box] {
            if (box && box->hasFocus())
                box->selectAll();
        });
    }
}

void EditorMirror::edited(EditorRows::Kind kind, int row, const QString& text)
{
    rows.userEdited(kind, row, text);
}

void EditorMirror::clicked(int row, bool checked)
{
    rows.ChkUse[size_t(row)].checked = checked;
    // The mark for a check box goes on the same row's Inp entry.
    if (rows.activeKind == EditorRows::Kind::ChkUse)
        rows.Inp[size_t(row)].Tag = QStringLiteral("X");
}

namespace {
void place(PictureWidget& picture, QWidget* widget, const EditorBox& box)
{
    const QRectF& g = box.geometry;
    const QRect px(picture.px(g.left()), picture.px(g.top()), picture.px(g.width()), picture.px(g.height()));
    if (widget->geometry() != px)
        widget->setGeometry(px);
    // Asked relative to the picture: isVisible() would be false for every editor while the picture
    // itself is hidden, and one due to be hidden would then be skipped.
    if (widget->isVisibleTo(&picture) != box.visible)
        widget->setVisible(box.visible);
}

void showText(PictureWidget& picture, QLineEdit* edit, const EditorBox& box, bool readOnly)
{
    // Setting an equal text would still move the cursor to the end and drop the selection while
    // the user types.
    if (edit->text() != box.text)
        edit->setText(box.text);
    place(picture, edit, box);
    edit->setReadOnly(readOnly);
}
}

void EditorMirror::show()
{
    showText(picture, picture.DevName, rows.DevName, rows.readOnly);
    // The device name box keeps its design width: its text takes a size that fits it.
    FitFont::lineEdit(picture.DevName, picture.font());
    for (int i = 0; i < EditorRows::kRows && picture.Inp[size_t(i)]; ++i) {
        showText(picture, picture.Inp[size_t(i)], rows.Inp[size_t(i)], rows.readOnly);
        // A name keeps its column: a wide one takes a size that fits its box.
        FitFont::lineEdit(picture.Inp[size_t(i)], picture.font());
        showText(picture, picture.Volt[size_t(i)], rows.Volt[size_t(i)], rows.readOnly);
        showText(picture, picture.PF[size_t(i)], rows.PF[size_t(i)], rows.readOnly);
        QCheckBox* use = picture.ChkUse[size_t(i)];
        if (use->isChecked() != rows.ChkUse[size_t(i)].checked)
            use->setChecked(rows.ChkUse[size_t(i)].checked);
        place(picture, use, rows.ChkUse[size_t(i)]);
        // A check box has no read-only mode, so it is disabled instead.
        use->setEnabled(!rows.readOnly);
    }
}
