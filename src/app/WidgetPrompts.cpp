#include "WidgetPrompts.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QMessageBox>
#include <QRegularExpression>
#include <utility>

namespace {
QString titleOr(const QString& title)
{
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}
}

// Opened, not run: a box that waited for its OK here would hold up whoever told it, the
// serial port's receive handler among them, and with it the link and the live view.
void WidgetPrompts::message(const QString& text, const QString& title)
{
    auto* box = new QMessageBox(QMessageBox::Information, titleOr(title), text, QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

bool WidgetPrompts::askYesNo(const QString& text, const QString& title)
{
    QMessageBox box(QMessageBox::Question, titleOr(title), text, QMessageBox::Yes | QMessageBox::No, parent);
    // A question asked while another is open (a close request meanwhile) is the one withdrawn
    // first; the outer one is open again after it.
    QMessageBox* outer = std::exchange(question, &box);
    const bool outerWithdrawn = std::exchange(withdrawn, false);
    const bool yes = box.exec() == QMessageBox::Yes && !withdrawn;
    question = outer;
    withdrawn = outerWithdrawn;
    return yes;
}

void WidgetPrompts::withdrawQuestion()
{
    if (!question)
        return;
    withdrawn = true;
    question->reject();
}

QString WidgetPrompts::saveFileName(const QString& folder, const QString& filter)
{
    QFileDialog dialog(parent, QString(), folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets the file type's ("first" saves as first.CSV),
    // before the dialog asks about replacing: a file without it is never listed again.
    static const QRegularExpression firstPattern(QStringLiteral("\\*\\.(\\w+)"));
    if (const QRegularExpressionMatch m = firstPattern.match(filter); m.hasMatch())
        dialog.setDefaultSuffix(m.captured(1));
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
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
