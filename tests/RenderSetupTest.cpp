#include "app/PictureWidget.h"
#include "app/SettingsPanel.h"
#include "cli/Commands.h"
#include "cli/LiveDemoRender.h"
#include "link/LoggerLink.h"
#include "link/hid/SimulatedHidLibrary.h"
#include "views/ImageTarget.h"
#include "views/RenderSetup.h"
#include "support/FullFile.h"
#include "support/ViewFixture.h"
#include "support/WindowFixture.h"

#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

// The window and the commands set a render up through the same code: a view drawn by the
// window and by `orva render` has its rows at the same places.

namespace {

bool dark(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }

// Where the rows' rules cross the pixel column just inside the table's left edge (the first
// column crossed by 31 rules or more): one entry per rule, its top pixel.
std::vector<int> rules(const QImage& image)
{
    int edge = 0;
    for (int count = 0; edge < image.width() / 2; ++edge) {
        count = 0;
        for (int y = 0; y < image.height(); ++y)
            count += dark(image, edge, y) ? 1 : 0;
        if (count >= 31)
            break;
    }
    std::vector<int> tops;
    bool inRule = false;
    for (int y = 0; y < image.height(); ++y) {
        const bool onRule = dark(image, edge + 3, y);
        if (onRule && !inRule)
            tops.push_back(y);
        inRule = onRule;
    }
    return tops;
}

class RenderSetupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clearSettings();
        storeSetting(Setting::FileLocation, full.dir.path());
    }
    void TearDown() override { clearSettings(); }

    // The window's picture, as the last render left it.
    QImage windowPicture() { return f.window->GPic->image().image().copy(); }

    FullFile full;
    WindowFixture f;
};

}

// A measured box height sets the editors' line box; none measured (0) keeps theirs, so that a
// command that lays out no box still spaces its rows.
TEST(RenderSetup, AMeasuredBoxHeightSetsTheLineBoxAndNoneKeepsIt)
{
    const struct {
        double measured;
        double lineBox;
    } cases[] = {{0, 400}, {-15, 400}, {360, 360}};
    for (const auto& c : cases) {
        ViewFixture v;
        v.editors.lineBoxHeight = 400;
        RenderSetup setup;
        setup.boxHeight = c.measured;
        setup.applyTo(v.ctx);
        EXPECT_EQ(v.editors.lineBoxHeight, c.lineBox) << c.measured;
    }
}

// Also in the one render that follows a change of font: the rows are spaced for the new one.
TEST_F(RenderSetupTest, TotalsRowsOfTheWindowAndOfOrvaRenderMeet)
{
    for (const double chosenSize : {0.0, 16.0}) {
        SCOPED_TRACE(chosenSize);
        f.open();
        f.window->ShowData();
        f.window->ShowData();
        const QList<QListWidgetItem*> listed = f.window->LogList->findItems(full.name, Qt::MatchExactly);
        ASSERT_EQ(listed.size(), 1);
        f.window->LogList->setCurrentItem(listed[0]);
        f.window->ShowData();
        if (chosenSize > 0) {
            f.prompts.fontChosen = true;
            f.prompts.fontName = "Arial";
            f.prompts.fontSize = chosenSize;
            f.window->SettingsPic->FontBut->click();
            f.window->ShowData();
        }
        const QImage window = windowPicture();

        QTemporaryDir out;
        const QString png = out.filePath("totals.png");
        ASSERT_EQ(Commands::render({full.path(), "--view", "totals", "--width", QString::number(window.width()),
                                    "--height", QString::number(f.window->centralWidget()->height()), "--out", png}),
                  0);
        const QImage command(png);

        const std::vector<int> fromWindow = rules(window);
        ASSERT_GE(fromWindow.size(), 31u); // the header and a rule above each of the 30 ports
        EXPECT_EQ(rules(command), fromWindow);
        f.window.reset();
    }
}

TEST_F(RenderSetupTest, LiveRowsOfTheWindowAndOfOrvaRenderMeet)
{
    SimulatedHidLibrary hid;
    f.hid = &hid;
    f.open();
    ASSERT_TRUE(f.tickUntilPolled());
    f.window->LogList->setCurrentRow(0);
    f.window->ShowData();
    const QImage window = windowPicture();
    f.window.reset(); // before the library it lets go of

    QTemporaryDir out;
    const QString png = out.filePath("live.png");
    ASSERT_EQ(renderLiveDemo({"--live-demo", "--width", QString::number(window.width()), "--height",
                              QString::number(window.height()), "--out", png}),
              0);
    const QImage command(png);

    const std::vector<int> fromWindow = rules(window);
    ASSERT_GE(fromWindow.size(), 31u); // the header and a rule above each of the 30 ports
    EXPECT_EQ(rules(command), fromWindow);
}
