#include "support/HistoryFiles.h"
#include "support/StoredSettings.h"
#include "support/WindowFixture.h"

#include "app/HistoryBar.h"
#include "app/PictureWidget.h"
#include "app/frmORVA.h"
#include "history/HistoryStore.h"
#include "views/NavigationList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The window's History entry over a history of its own.
class HistoryWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        clearSettings();
        storeSetting(Setting::FileLocation, location.path());
        storeSetting(Setting::Units, QStringLiteral("0")); // Ah
        forgetHistory();
    }
    void TearDown() override
    {
        f.window.reset();
        forgetHistory();
    }
    static void forgetHistory() { QDir(QFileInfo(HistoryStore::defaultPath()).path()).removeRecursively(); }

    void importDownload(int serial)
    {
        const QString path = QDir(outside.path()).filePath(QStringLiteral("logger%1.CSV").arg(serial));
        ASSERT_TRUE(DownloadFileMaker::write(path, HistoryFiles::loggerDownload(serial, 30).memoryImageFile(),
                                             HistoryFiles::downloadTime()));
        HistoryStore store;
        ASSERT_FALSE(store.open(HistoryStore::Access::Write));
        ASSERT_FALSE(store.importFile(path).failure);
    }
    void openAtHistory()
    {
        f.open();
        f.window->ShowData();
        f.window->LogList->setCurrentRow(NavigationList::kHistory);
        f.window->ShowData();
    }
    // From-To over the days of the downloads (30 hours up to 2011-06-01 00:20).
    void chooseTheDownloadsDays()
    {
        HistoryBar& bar = *f.window->historyBar;
        bar.Period->setCurrentIndex(int(HistoryPeriod::Choice::FromTo));
        bar.From->setDate(QDate(2011, 5, 30));
        bar.To->setDate(QDate(2011, 6, 1));
        f.window->ShowData();
    }
    bool visible(QWidget* w) const { return w->isVisibleTo(f.window.get()); }

    QTemporaryDir location; // the file location: no download files in it
    QTemporaryDir outside;
    WindowFixture f;
};

TEST_F(HistoryWindow, WithoutAHistoryTheEntrySaysSo)
{
    openAtHistory();
    EXPECT_EQ(f.window->LogList->item(NavigationList::kHistory)->text(), QStringLiteral("History"));
    EXPECT_TRUE(visible(f.window->historyBar));
    EXPECT_FALSE(f.window->loadedFile().AhGiven);
    // Print has nothing to print and says why.
    f.window->printClicked();
    ASSERT_EQ(f.prompts.messages.size(), 1);
    EXPECT_TRUE(f.prompts.messages[0].startsWith(QStringLiteral("The history holds no downloads yet."))) << f.prompts.messages[0].toStdString();
    // Away from the entry the bar goes.
    f.window->LogList->setCurrentRow(NavigationList::kConnect);
    f.window->ShowData();
    EXPECT_FALSE(visible(f.window->historyBar));
}

TEST_F(HistoryWindow, TheBarsPeriodAndLoggerChooseWhatTheViewsShow)
{
    importDownload(77);
    importDownload(78);
    openAtHistory();
    // This month (the default) holds none of the downloads' hours from 2011: said, not drawn empty.
    f.window->printClicked();
    ASSERT_EQ(f.prompts.messages.size(), 1);
    EXPECT_TRUE(f.prompts.messages[0].startsWith(QStringLiteral("The history holds no hours of Rig 7 (77) from ")))
        << f.prompts.messages[0].toStdString();
    chooseTheDownloadsDays();
    const LoadedFile& shown = f.window->loadedFile();
    ASSERT_TRUE(shown.AhGiven) << "a period of the history is shown";
    EXPECT_EQ(shown.SlotCount, 72); // three whole days
    EXPECT_EQ(f.window->historyBar->Logger->count(), 2);
    EXPECT_EQ(shown.LoggerSerial, 77);
    // The views' buttons show; Delete does not, the history's hours belong to no file.
    EXPECT_TRUE(visible(f.window->GPic->button(FrameButton::Detail)));
    EXPECT_TRUE(visible(f.window->GPic->button(FrameButton::Print)));
    EXPECT_FALSE(visible(f.window->GPic->button(FrameButton::Delete)));
    // The names show and take no typing: they belong to no file.
    EXPECT_TRUE(visible(f.window->GPic->Inp[1]));
    EXPECT_TRUE(f.window->GPic->Inp[1]->isReadOnly());
    EXPECT_FALSE(f.window->GPic->ChkUse[1]->isEnabled());

    f.window->historyBar->Logger->setCurrentIndex(1);
    f.window->ShowData();
    EXPECT_EQ(f.window->loadedFile().LoggerSerial, 78);
    // Both loggers read 1 Ah an hour on port 1 (29 hours with a reading after them).
    EXPECT_EQ(f.window->loadedFile().Ports[1].Total, 29);
}

TEST_F(HistoryWindow, ADownloadTakenMeanwhileShowsWhenTheEntryIsChosenAgain)
{
    openAtHistory();
    chooseTheDownloadsDays();
    EXPECT_FALSE(f.window->loadedFile().AhGiven);
    importDownload(77);
    f.window->LogList->setCurrentRow(NavigationList::kConnect);
    f.window->ShowData();
    f.window->LogList->setCurrentRow(NavigationList::kHistory);
    f.window->ShowData();
    EXPECT_TRUE(f.window->loadedFile().AhGiven);
}

}
