#include "views/LabelSpace.h"
#include "views/RecordingTarget.h"

#include <gtest/gtest.h>

namespace {

using Op = RecordingTarget::Op;
using Anchor = LabelSpace::Anchor;

// Texts of changing widths, as the days of a month give them.
QString textOf(qint64 k) { return QStringLiteral("%1-May").arg(k % 31 + 1); }

struct Line {
    const char* name;
    int widthPx;       // of the target; its scale runs 0..widthPx * 15 twips
    qint64 steps;
    double first;      // anchor of step 0, twips
    double step;       // from one anchor to the next; below 0 the line runs right to left
    Anchor anchor;
};

std::vector<Op> printed(const RecordingTarget& t)
{
    std::vector<Op> texts = t.ofKind(Op::Text);
    for (Op& op : texts)
        op.x2 = op.y2 = 0;
    return texts;
}

// What the line prints when every step is tried in turn.
std::vector<Op> everyStep(const Line& c)
{
    RecordingTarget t(c.widthPx, 100);
    LabelSpace labels(t);
    for (qint64 k = 0; k < c.steps; ++k) {
        const QString text = textOf(k);
        const double at = c.first + c.step * double(k);
        labels.print(c.anchor == Anchor::Middle ? at - t.textWidth(text) / 2 : at, 300, text);
    }
    return printed(t);
}

// Labels a line walk leaves out are the ones that would come within a blank of the label
// before them, whatever their text: the same labels at the same places as trying every step,
// where the scale's edges push labels inwards too and on lines that run leftwards.
TEST(LabelSpace, APrintedLineIsTheLineOfEveryStepTried)
{
    const Line lines[] = {
        {"sparse", 800, 40, 200, 300, Anchor::Left},
        {"dense", 800, 5000, 100, 2.5, Anchor::Left},
        {"past the right edge", 300, 3000, 500, 1.6, Anchor::Left},
        {"from left of the left edge", 300, 3000, -900, 1.9, Anchor::Left},
        {"centred", 600, 4000, 0, 2.2, Anchor::Middle},
        {"centred past both edges", 200, 2000, -300, 2.1, Anchor::Middle},
        {"leftwards", 600, 4000, 8800, -2.3, Anchor::Left},
        {"leftwards past both edges", 200, 3000, 3500, -1.4, Anchor::Middle},
        {"all in one place", 400, 50, 700, 0, Anchor::Left},
    };
    for (const Line& c : lines) {
        SCOPED_TRACE(c.name);
        RecordingTarget t(c.widthPx, 100);
        LabelSpace labels(t);
        const qint64 count = labels.printAlong(300, c.steps, c.anchor, [&](qint64 k) { return c.first + c.step * double(k); },
                                               textOf);
        const std::vector<Op> walked = printed(t);
        const std::vector<Op> reference = everyStep(c);
        EXPECT_EQ(count, qint64(walked.size()));
        ASSERT_EQ(walked.size(), reference.size());
        EXPECT_GE(walked.size(), c.step == 0 ? 1u : 2u);
        for (size_t i = 0; i < walked.size(); ++i) {
            EXPECT_EQ(walked[i].text, reference[i].text) << i;
            EXPECT_DOUBLE_EQ(walked[i].x1, reference[i].x1) << i;
            EXPECT_DOUBLE_EQ(walked[i].y1, reference[i].y1) << i;
        }
    }
}

// A time axis of centuries has millions of days and room for a few dozen labels: only the
// texts of the steps that get a label are made, not one per step.
TEST(LabelSpace, OnlyTheStepsThatGetALabelHaveTheirTextMade)
{
    RecordingTarget t(1920, 100);
    LabelSpace labels(t);
    const qint64 steps = 3'000'000;
    const double step = 26000.0 / double(steps);
    qint64 made = 0;
    const qint64 count = labels.printAlong(300, steps, Anchor::Left, [&](qint64 k) { return 400 + step * double(k); },
                                           [&](qint64 k) {
                                               ++made;
                                               return textOf(k);
                                           });
    EXPECT_GT(count, 10);
    EXPECT_EQ(made, count);
}

}
