#pragma once
#include <functional>

// Sizes of a font for a text that must fit a space: the chosen size, or the largest of
// chosen - 0.5, chosen - 1 ... at which the text fits.
namespace FontSteps {
// The smallest size a control's text or a box's text takes: below it letters blur.
constexpr double kSmallestReadable = 6;

// The first of the sizes chosen, chosen - 0.5, chosen - 1 ... (never below `smallest`, which
// is taken when nothing larger fits) at which `fits` holds, found by halving the steps
// between: a text that fits at a size fits at every smaller one.
double largestFitting(double chosen, double smallest, const std::function<bool(double)>& fits);
}
