#include "WidgetPrompts.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QMessageBox>

namespace {
QString titleOr(const QString& title)
{
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}
}

void WidgetPrompts::message(const QString& text, const QString& title)
{
    QMessageBox::information(parent, titleOr(title), text, QMessageBox::Ok);
}

bool WidgetPrompts::askYesNo(const QString& text, const QString& title)
{
    return QMessageBox::question(parent, titleOr(title), text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

QString WidgetPrompts::saveFileName(const QString& folder, const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, QString(), folder, filter);
}

bool WidgetPrompts::chooseFont(QString& name, double& size)
{
    QFont start(name);
    start.setPointSizeF(size > 0 ? size : 12);
    // A name the system only resolves ("Arial" through fontconfig) is not in the dialog's
    // list: start at the family it stands for, or the dialog preselects some other font.
    const QString resolved = QFontInfo(start).family();
    start.setFamily(resolved);
    bool ok = false;
    // Only fonts that exist can be chosen; screen and printer fonts are the same list here.
    const QFont chosen = QFontDialog::getFont(&ok, start, parent);
    if (!ok)
        return false;
    // The same family chosen again keeps the name the user has.
    if (chosen.family() != resolved)
        name = chosen.family();
    size = chosen.pointSizeF();
    return true;
}
