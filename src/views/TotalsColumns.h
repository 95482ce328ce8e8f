#pragma once
#include <QString>

class DrawTarget;
struct RenderContext;

// The Totals table's columns, left edges in the file views' horizontal units, each as wide as
// its design (a number of widths of "X"). The share and the total columns are wider where
// their widest text needs it, so that a total of many digits never runs into the share; both
// stand right-aligned one width of "X" before their cell's right edge.
struct TotalsColumns {
    static inline const QString kShareHead = QStringLiteral(" %/Tot");
    static inline const QString kTotalHead = QStringLiteral(" Total");

    double CW = 0;
    double port = 0, name = 0, volt = 0, pf = 0, use = 0, share = 0, total = 0;
    double bars = 0; // the right edge of the total column, where the bar column starts

    double shareEnd() const { return total - CW; }
    double totalEnd() const { return bars - CW; }
    // Whether a picture of that scale width has room for the bar column beyond the table.
    bool roomForBars(double scaleWidth) const { return scaleWidth > bars + 6 * CW; }

    // Columns for the texts drawn on `t` in its present font, CW its width of "X".
    static TotalsColumns fit(const DrawTarget& t, const RenderContext& ctx, double CW);

    // The texts of port p's share and total (empty without a grand total).
    static QString shareText(const RenderContext& ctx, int p);
    static QString totalText(const RenderContext& ctx, int p);
};
