#include "files/LoadedFile.h"
#include "link/Clock.h"
#include "link/LoggerLink.h"
#include "link/QueueDrain.h"
#include "link/hid/SimulatedHidLibrary.h"
#include "views/LiveView.h"
#include "views/RecordingTarget.h"
#include "views/RenderContext.h"
#include "views/RenderFrame.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// A USB logger on the simulated library, polled the way the main timer does it, and the
// live view rendered between polls as the timer renders it between name writes.
struct NameEdit : ::testing::Test {
    SystemClock clock;
    SimulatedHidLibrary hid;
    LoggerLink link{clock, &hid, nullptr};
    RecordingTarget target;
    EditorRows editors;
    std::unique_ptr<LoadedFile> file = std::make_unique<LoadedFile>();
    RenderContext ctx{target, editors, link.state(), *file};

    void SetUp() override
    {
        link.ConnectHid();
        ASSERT_TRUE(drain());
    }
    bool drain() { return QueueDrain::run(link, 5000, 5); }
    void render()
    {
        target.reset();
        RenderFrame::prepare(ctx);
        LiveView::draw(ctx);
    }
    void writeBlockOfRow(int row)
    {
        const int block = (row + 2) / 4;
        std::array<QString, 4> texts;
        for (int j = 0; j < 4; ++j)
            texts[size_t(j)] = (block == 0 && j < 2) ? editors.DevName.text : editors.Inp[size_t(4 * block + j - 2)].text;
        link.SendNameBlock(block, texts);
    }
};

TEST_F(NameEdit, TypedPortNameReachesTheLoggerAndComesBack)
{
    render();
    // The user names port 7 and leaves the box before the timer's next name write.
    editors.Inp[6].text = "Press";
    editors.Inp[6].Tag = "X";
    editors.activeKind = EditorRows::Kind::Volt;
    render();
    render();
    EXPECT_EQ(editors.Inp[6].text, "Press");
    ASSERT_EQ(editors.Inp[6].Tag, "X");

    writeBlockOfRow(6);
    link.AddStandardQuestions();
    ASSERT_TRUE(drain());
    render();
    EXPECT_EQ(editors.Inp[6].Tag, "");
    EXPECT_EQ(editors.Inp[6].text, "Press     ");
}

TEST_F(NameEdit, NameOutsideTheCodePageDoesNotStayPending)
{
    render();
    editors.Inp[1].text = "Pump \u4e00";
    editors.Inp[1].Tag = "X";
    writeBlockOfRow(1);
    link.AddStandardQuestions();
    ASSERT_TRUE(drain());
    render();
    EXPECT_EQ(editors.Inp[1].Tag, "");
    EXPECT_EQ(editors.Inp[1].text, "Pump ?    ");
}

}
