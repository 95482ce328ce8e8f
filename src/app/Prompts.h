#pragma once
#include <QString>

// The questions and messages the window puts to the user, injected so that tests answer them.
class Prompts {
public:
    virtual ~Prompts() = default;
    // An information box with an OK button. It does not wait for the OK: the main timer and
    // the link's answers go on while it is open.
    virtual void message(const QString& text, const QString& title) = 0;
    // A Yes/No question; true for Yes. It waits for the answer; a withdrawn question gives false.
    virtual bool askYesNo(const QString& text, const QString& title) = 0;
    // Closes the Yes/No question that is open, if any, when what it asks about is over.
    virtual void withdrawQuestion() = 0;
    // The file-save dialog; empty when cancelled.
    virtual QString saveFileName(const QString& folder, const QString& filter) = 0;
    // The font dialog, starting at name and size; false (both unchanged) when cancelled.
    virtual bool chooseFont(QString& name, double& size) = 0;
};
