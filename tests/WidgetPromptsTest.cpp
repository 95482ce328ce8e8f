#include "app/WidgetPrompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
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

}
