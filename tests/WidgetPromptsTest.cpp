#include "app/WidgetPrompts.h"
#include "support/OpenBoxes.h"
#include "support/PumpUntil.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QString kFilter = QStringLiteral("Download files (*.CSV *.csv)");

// Types `typed` into the save dialog and presses Save; a replace question that follows is
// answered Yes (and counted).
struct SaveDialogDriver {
    QString typed;
    int replaceQuestions = 0;
    QTimer timer;

    explicit SaveDialogDriver(const QString& name) : typed(name)
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                ++replaceQuestions;
                box->button(QMessageBox::Yes)->click();
            } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                if (!name)
                    return;
                name->setText(typed); // as typed: selectFile leaves a focused box alone
                // What Save does; queued, so that the timer can answer the question it may ask.
                QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            }
        });
        timer.start(20);
    }
};

TEST(SaveDialog, ANameWithoutExtensionGetsTheFileTypes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char* typed;
        const char* saved;
    };
    const Case cases[] = {
        {"first", "first.CSV"},
        {"second.CSV", "second.CSV"},
        {"third.csv", "third.csv"},
        {"with blank", "with blank.CSV"},
    };
    QWidget parent;
    WidgetPrompts prompts(&parent);
    for (const Case& c : cases) {
        SaveDialogDriver driver(QString::fromUtf8(c.typed));
        const QString path = prompts.saveFileName(dir.path(), kFilter);
        EXPECT_EQ(path, QDir(dir.path()).filePath(QString::fromUtf8(c.saved))) << c.typed;
        EXPECT_EQ(driver.replaceQuestions, 0) << c.typed;
    }
}

TEST(SaveDialog, AsksBeforeReplacingTheFileTheNameWithExtensionNames)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile old(QDir(dir.path()).filePath(QStringLiteral("old.CSV")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    QWidget parent;
    WidgetPrompts prompts(&parent);
    SaveDialogDriver driver(QStringLiteral("old"));
    EXPECT_EQ(prompts.saveFileName(dir.path(), kFilter), old.fileName());
    EXPECT_EQ(driver.replaceQuestions, 1);
}

// An information box is told and left open: the call returns before its OK, so that the
// main timer and the link go on (a box told from the serial port's receive handler would
// otherwise hold up every answer after it). OK closes it.
TEST(MessageBox, ReturnsAtOnceAndStaysOpenUntilOk)
{
    const QString text = QStringLiteral("Reset complete");
    QWidget parent;
    parent.show();
    WidgetPrompts prompts(&parent);
    // A box that waits for its OK is closed after a while, so that the test ends.
    QTimer closer;
    closer.setSingleShot(true);
    bool closedByTimer = false;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QMessageBox* box : openBoxes(text)) {
            closedByTimer = true;
            box->button(QMessageBox::Ok)->click();
        }
    });
    closer.start(3000);
    prompts.message(text, QString());
    EXPECT_FALSE(closedByTimer) << "the call waited for the OK";
    ASSERT_TRUE(pumpUntil([&] { return openBoxes(text).size() == 1; }));
    closer.stop();
    openBoxes(text)[0]->button(QMessageBox::Ok)->click();
    EXPECT_TRUE(pumpUntil([&] { return openBoxes(text).isEmpty(); }));
}

// A question is answered by its buttons; one withdrawn while open closes and counts as No,
// also when Yes was pressed just before.
TEST(QuestionBox, AWithdrawnQuestionClosesAndGivesNo)
{
    const QString text = QStringLiteral("A download is running. Cancel it? Nothing will be saved.");
    QWidget parent;
    parent.show();
    WidgetPrompts prompts(&parent);
    auto yes = [&] { openBoxes(text).value(0)->button(QMessageBox::Yes)->click(); };
    auto no = [&] { openBoxes(text).value(0)->button(QMessageBox::No)->click(); };
    auto withdraw = [&] { prompts.withdrawQuestion(); };
    struct Case {
        const char* what;
        std::function<void()> meanwhile;
        bool answer;
    };
    const Case cases[] = {
        {"Yes", yes, true},
        {"No", no, false},
        {"withdrawn", withdraw, false},
        {"Yes, then withdrawn before the answer was taken", [&] { yes(); withdraw(); }, false},
    };
    for (const Case& c : cases) {
        // A question still open a while after is answered No, so that the test ends.
        QTimer giveUp;
        giveUp.setSingleShot(true);
        bool gaveUp = false;
        QObject::connect(&giveUp, &QTimer::timeout, [&] {
            gaveUp = true;
            no();
        });
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (!openBoxes(text).isEmpty()) {
                answer.stop();
                c.meanwhile();
                giveUp.start(3000);
            }
        });
        answer.start(10);
        EXPECT_EQ(prompts.askYesNo(text, QStringLiteral("Download")), c.answer) << c.what;
        EXPECT_FALSE(gaveUp) << c.what << ": still open";
        EXPECT_TRUE(openBoxes(text).isEmpty()) << c.what;
    }
    prompts.withdrawQuestion(); // with no question open: nothing happens
}

}
