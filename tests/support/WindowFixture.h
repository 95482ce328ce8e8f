#pragma once
#include "app/Prompts.h"
#include "app/frmORVA.h"
#include "link/LoggerLink.h"
#include "support/StoredSettings.h"
#include "link/hid/HidLibrary.h"
#include "support/PumpUntil.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <utility>

// Answers every dialog the window asks, and remembers what it was asked.
struct FakePrompts : Prompts {
    QStringList messages;
    QStringList questions; // "title: text"
    bool answerYes = true;
    // What happens while the next question is open, before it is answered (the download it
    // asks about may end meanwhile).
    std::function<void()> whileAsked;
    QStringList withdrawn;          // questions withdrawn while open
    QStringList toldOverQuestion;   // messages told while a question was open
    QString fileName;
    QString savedFolder; // where the last file-save dialog started
    bool fontChosen = false;
    QString fontName;
    double fontSize = 0;

    void message(const QString& text, const QString&) override
    {
        messages << text;
        if (!openQuestion.isEmpty())
            toldOverQuestion << text;
    }
    bool askYesNo(const QString& text, const QString& title) override
    {
        const QString asked = title + ": " + text;
        questions << asked;
        const QString outer = std::exchange(openQuestion, asked);
        if (const std::function<void()> meanwhile = std::exchange(whileAsked, nullptr))
            meanwhile();
        const bool stillOpen = openQuestion == asked;
        openQuestion = outer;
        return stillOpen && answerYes;
    }
    void withdrawQuestion() override
    {
        if (!openQuestion.isEmpty())
            withdrawn << std::exchange(openQuestion, QString());
    }
    QString saveFileName(const QString& folder, const QString&) override
    {
        savedFolder = folder;
        return fileName;
    }
    bool chooseFont(QString& name, double& size) override
    {
        if (!fontChosen)
            return false;
        name = fontName;
        size = fontSize;
        return true;
    }

private:
    QString openQuestion;
};

// A window built the way the program builds it, with no timer, no transports and a folder of
// its own as the executable's folder (unless the test asks for them).
struct WindowFixture {
    FakePrompts prompts;
    QTemporaryDir exeFolder;
    // Declared before the window, so it outlives it: a test that stops at a failed assertion
    // still closes the window (which lets go of the library) before the library goes.
    std::unique_ptr<HidLibrary> ownedHid;
    std::unique_ptr<frmORVA> window;
    HidLibrary* hid = nullptr;
    Clock* clock = nullptr; // null: the system clock
    SerialPorts* serial = nullptr; // null: no RS-232
    bool platformPrompts = false;  // the real message boxes instead of `prompts`
    bool runTimer = false;         // Timer1 runs, as in the program (also inside open dialogs)

    // A USB library of the fixture's own, for the window opened next.
    template <typename Library, typename... Args> Library& useHid(Args&&... args)
    {
        auto library = std::make_unique<Library>(std::forward<Args>(args)...);
        Library& made = *library;
        ownedHid = std::move(library);
        hid = &made;
        return made;
    }

    void open(bool show = true)
    {
        WindowOptions options;
        options.hid = hid;
        options.clock = clock;
        options.serial = serial;
        options.executableFolder = exeFolder.path();
        options.prompts = platformPrompts ? nullptr : &prompts;
        options.startTimer = runTimer;
        window = std::make_unique<frmORVA>(options);
        if (show) {
            window->show();
            window->activateWindow();
            QApplication::processEvents();
        }
    }

    // Ticks of the main timer with the events between them, until `done` holds or the
    // deadline passes (a loaded machine is slow to deliver the simulated logger's answers).
    bool tickUntil(const std::function<bool()>& done, QDeadlineTimer deadline = QDeadlineTimer(20000))
    {
        return pumpUntil([&] {
            if (done())
                return true;
            window->cycle()->tick();
            return false;
        }, deadline);
    }
    // Until the USB logger has been found and its standard questions answered.
    bool tickUntilPolled()
    {
        return tickUntil([&] { return window->link().state().UsbLoggerPresent && window->link().queue().isEmpty(); });
    }
};

// Keys typed by the user into a box that has the focus.
inline void typeInto(QLineEdit* box, const QString& text)
{
    box->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(box, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(box, &release);
    }
}

// A box's whole text replaced by the user's typing.
inline void retype(QLineEdit* box, const QString& text)
{
    box->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    box->selectAll();
    typeInto(box, text);
}
