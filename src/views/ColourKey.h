#pragma once
#include <QColor>
#include <QString>
#include <vector>

class DrawTarget;

// A key of colours: each entry a small box and its text in its colour, set in rows from
// left to right between two x in the target's scale, in the target's current font.
class ColourKey {
public:
    struct Entry {
        QColor colour;
        QString text;
    };

    explicit ColourKey(std::vector<Entry> entries) : entries(std::move(entries)) {}

    bool empty() const { return entries.empty(); }
    // The height the rows take between x1 and x2, in the target's vertical units.
    double height(const DrawTarget& t, double x1, double x2) const;
    void draw(DrawTarget& t, double x1, double x2, double top) const;

private:
    // Calls place(entry, x, row) for every entry; returns the number of rows.
    template <typename Place>
    int layout(const DrawTarget& t, double x1, double x2, Place place) const;

    std::vector<Entry> entries;
};
