#pragma once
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
