#pragma once
#include "Prompts.h"

class QMessageBox;
class QWidget;

// The platform's message boxes, file-save dialog and font dialog.
class WidgetPrompts : public Prompts {
public:
    explicit WidgetPrompts(QWidget* parent) : parent(parent) {}
    void message(const QString& text, const QString& title) override;
    bool askYesNo(const QString& text, const QString& title) override;
    void withdrawQuestion() override;
    QString saveFileName(const QString& folder, const QString& filter) override;
    bool chooseFont(QString& name, double& size) override;

private:
    QWidget* parent;
    QMessageBox* question = nullptr; // the Yes/No question open now
    bool withdrawn = false;          // it was withdrawn: its answer no longer counts
};
