#pragma once
#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QString>

// The message boxes of that text that are shown now, for tests that answer the real ones.
inline QList<QMessageBox*> openBoxes(const QString& text)
{
    QList<QMessageBox*> boxes;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible() && box->text() == text)
            boxes << box;
    return boxes;
}
