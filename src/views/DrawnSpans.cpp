/*
 * Keeps one half-open column range per pixel row and only ever widens it while drawing is
 * recorded. Two separate marks in a row therefore merge into one range that includes the gap
 * between them. Negative sizes count as zero.
 */
#include "DrawnSpans.h"

#include <algorithm>

namespace {
constexpr DrawnSpans::Span kUndrawn{};
}

void DrawnSpans::reset(int columns, int rows)
{
    width = std::max(0, columns);
    spans.assign(size_t(std::max(0, rows)), kUndrawn);
}

void DrawnSpans::setWhole(int columns, int rows)
{
    width = std::max(0, columns);
    spans.assign(size_t(std::max(0, rows)), Span{0, width});
}

void DrawnSpans::resize(int columns, int rows)
{
    width = std::max(0, columns);
    spans.resize(size_t(std::max(0, rows)), kUndrawn);
    for (Span& s : spans) {
        // With a new width of 40, a span of 50 to 80 becomes 50 to 40, which is empty and is reset
        // to the undrawn value.
        s.right = std::min(s.right, width);
        if (s.empty())
            s = kUndrawn;
    }
}

void DrawnSpans::add(const QRect& area)
{
    const int left = std::max(0, area.left());
    // QRect's right() is the last column inside: an area at 10, 5 wide, has right() 14 and gives
    // the span 10 to 15.
    const int right = std::min(width, area.right() + 1);
    const int top = std::max(0, area.top());
    const int bottom = std::min(rows(), area.bottom() + 1);
    if (left >= right)
        return;
    for (int y = top; y < bottom; ++y) {
        Span& s = spans[size_t(y)];
        if (s.empty()) {
            s = Span{left, right};
        } else {
            s.left = std::min(s.left, left);
            s.right = std::max(s.right, right);
        }
    }
}

void DrawnSpans::unite(const DrawnSpans& other)
{
    const size_t rowsBoth = std::min(spans.size(), other.spans.size());
    for (size_t y = 0; y < rowsBoth; ++y) {
        // Clipped to this picture's width, so a wider `other` cannot push a span past the edge.
        const Span o{other.spans[y].left, std::min(other.spans[y].right, width)};
        if (o.empty())
            continue;
        Span& s = spans[y];
        s = s.empty() ? o : Span{std::min(s.left, o.left), std::max(s.right, o.right)};
    }
}
