#pragma once
#include "Prompts.h"

class QWidget;

// The platform's message boxes, file-save dialog and font dialog.
class WidgetPrompts : public Prompts {
public:
    explicit WidgetPrompts(QWidget* parent) : parent(parent) {}
    void message(const QString& text, const QString& title) override;
    bool askYesNo(const QString& text, const QString& title) override;
    QString saveFileName(const QString& folder, const QString& filter) override;
    bool chooseFont(QString& name, double& size) override;

private:
    QWidget* parent;
};
