#include "FontSteps.h"

#include <QtGlobal>
#include <algorithm>
#include <cmath>

namespace FontSteps {

double largestFitting(double chosen, double smallest, const std::function<bool(double)>& fits)
{
    if (!std::isfinite(chosen))
        return smallest;
    if (chosen <= smallest || fits(chosen))
        return chosen;
    // Step k is the size chosen - k/2; the last step, `steps`, is the smallest size.
    auto sizeAt = [&](qint64 k) { return std::max(smallest, chosen - 0.5 * double(k)); };
    const qint64 steps = qint64(std::ceil(2 * (chosen - smallest)));
    qint64 low = 1, high = steps;
    while (low < high) {
        const qint64 middle = low + (high - low) / 2;
        if (fits(sizeAt(middle)))
            high = middle;
        else
            low = middle + 1;
    }
    return sizeAt(low);
}

}
