#pragma once
#include <QRect>
#include <vector>

// Where a picture was drawn, in device pixels: for each row, the columns from the leftmost
// to the rightmost pixel drawn. Widening it costs a few steps per row a drawing call covers,
// and a reader that compares the picture with an older copy need look only there.
class DrawnSpans {
public:
    struct Span {
        int left = 0;
        int right = 0; // one past the last column
        bool empty() const { return right <= left; }
    };

    // Nothing drawn on a picture of this size.
    void reset(int columns, int rows);
    // Everything counts as drawn (what is there is not known).
    void setWhole(int columns, int rows);
    // The picture's new size: rows that leave are dropped, rows and columns that join are
    // undrawn (they come white).
    void resize(int columns, int rows);
    // Widens the rows `area` covers to its columns, clipped to the picture.
    void add(const QRect& area);
    // Widens every row to take in the same row of `other` (of the same size).
    void unite(const DrawnSpans& other);

    int columns() const { return width; }
    int rows() const { return int(spans.size()); }
    Span span(int row) const { return spans[size_t(row)]; }

private:
    int width = 0;
    std::vector<Span> spans;
};
