#pragma once
#include "LiveEntries.h"

#include <QRectF>
#include <QString>
#include <array>

// One editing control inside the picture: a text box or a check box.
struct EditorBox {
    QString text;
    QString Tag;         // pending-edit mark: empty or "X" (kept on Inp and DevName)
    bool checked = false; // check boxes
    bool visible = false;
    QRectF geometry;      // twips in the picture's unscaled coordinates

    bool operator==(const EditorBox&) const = default;
};

// The model behind the port row editors Inp/Volt/PF/ChkUse 0..30 and DevName. Views write
// it; the window mirrors it into real widgets and writes the user's own edits back.
struct EditorRows {
    static constexpr int kRows = 31;
    enum class Kind { None, Inp, Volt, PF, ChkUse, DevName };

    std::array<EditorBox, kRows> Inp{};
    std::array<EditorBox, kRows> Volt{};
    std::array<EditorBox, kRows> PF{};
    std::array<EditorBox, kRows> ChkUse{};
    EditorBox DevName{};

    // The control the user is working in (the window's active control).
    Kind activeKind = Kind::None;
    int activeIndex = -1;

    // Smallest height of a one-line box in the chosen font, twips (the window measures it).
    double lineBoxHeight = 315;
    // DevName's designed size, twips.
    double devNameWidth = 1695;
    double devNameHeight = 315;

    // Whether the row boxes hold the live rows' texts; while a file view has them, `kept`
    // holds the live texts instead.
    bool liveInBoxes = true;
    LiveEntries kept;

    // Before a file view writes the boxes: the live rows' texts go aside.
    void lendToFileView()
    {
        if (!liveInBoxes)
            return;
        for (size_t i = 0; i < LiveEntries::kRows; ++i) {
            kept.name[i] = Inp[i].text;
            kept.volt[i] = Volt[i].text;
            kept.pf[i] = PF[i].text;
        }
        liveInBoxes = false;
    }
    // Before the live table draws: the live rows get their own texts back.
    void takeBackForLive()
    {
        if (liveInBoxes)
            return;
        for (size_t i = 0; i < LiveEntries::kRows; ++i) {
            Inp[i].text = kept.name[i];
            Volt[i].text = kept.volt[i];
            PF[i].text = kept.pf[i];
        }
        liveInBoxes = true;
    }
    // The live rows' texts as they stand, wherever they are (row i = port i + 1).
    LiveEntries liveEntries() const
    {
        if (!liveInBoxes)
            return kept;
        LiveEntries now;
        for (size_t i = 0; i < LiveEntries::kRows; ++i) {
            now.name[i] = Inp[i].text;
            now.volt[i] = Volt[i].text;
            now.pf[i] = PF[i].text;
        }
        return now;
    }

    bool operator==(const EditorRows&) const = default;

    void hideRows(int from = 0)
    {
        for (int i = from; i < kRows; ++i) {
            Inp[i].visible = false;
            Volt[i].visible = false;
            PF[i].visible = false;
            ChkUse[i].visible = false;
        }
    }
    void hideAll()
    {
        hideRows(0);
        DevName.visible = false;
    }
    void clearMarks()
    {
        for (EditorBox& box : Inp)
            box.Tag.clear();
        DevName.Tag.clear();
    }
    bool anyMark() const
    {
        if (!DevName.Tag.isEmpty())
            return true;
        for (const EditorBox& box : Inp)
            if (!box.Tag.isEmpty())
                return true;
        return false;
    }
};
