#pragma once
#include "LiveEntries.h"

#include <QLocale>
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
    // Voltage and power-factor boxes: the last figure the box held (EditorRows::isFigure),
    // which a download takes while the box holds none.
    QString lastFigure;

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
    // The user has changed that control's text since it took the focus: it is being edited,
    // and nothing but the user writes it until the focus leaves it.
    bool activeEdited = false;

    // The focus went to this control (Kind::None: to none of the editors).
    void focusMoved(Kind kind, int index);
    // The user's own change of a text box: the model takes the text; the row (or the device
    // name) is marked when the user is working in a control of the same kind; the box the
    // user is in is being edited from now on; a voltage or power factor that is a figure
    // becomes the box's last figure.
    void userEdited(Kind kind, int row, const QString& text, const QLocale& locale = QLocale());
    // Whether the box is the one the user is typing in (row is ignored for DevName).
    bool beingEdited(Kind kind, int row) const;

    // Whether a text reads as 0: its leading number, with "0" appended, is 0 ("", "0", "0.",
    // "abc"). Such a voltage or power-factor box gets the default.
    static bool readsAsZero(const QString& text, const QLocale& locale);
    // Whether a voltage or power-factor text is a figure the box keeps: a number (a voltage
    // also as a whole number) that does not read as 0. "1.0." is none, nor "0." or "".
    static bool isFigure(Kind kind, const QString& text, const QLocale& locale);
    // Row's voltage and power-factor texts become their boxes' last figures, where they are.
    void noteFigures(int row, const QLocale& locale);

    // Smallest height of a one-line box in the chosen font, twips (the window measures it).
    double lineBoxHeight = 315;
    // DevName's designed width in the file views, twips.
    double devNameWidth = 1695;

    // Whether the row boxes hold the live rows' texts; while a file view has them, `kept`
    // holds the live texts instead.
    bool liveInBoxes = true;
    LiveEntries kept;
    // The boxes show their texts and take no typing: the history's rows belong to no file.
    bool readOnly = false;

    // Before a file view writes the boxes: the live rows' texts go aside.
    void lendToFileView()
    {
        if (!liveInBoxes)
            return;
        kept = liveEntries();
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
            Volt[i].lastFigure = kept.lastVolt[i];
            PF[i].lastFigure = kept.lastPf[i];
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
            now.lastVolt[i] = Volt[i].lastFigure;
            now.lastPf[i] = PF[i].lastFigure;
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
    // Another entry of the navigation list was chosen: the marks go (the window has taken a
    // file's edits to store them first), and a box still being typed in is no longer being
    // edited, since it now shows another entry.
    void clearMarks()
    {
        for (EditorBox& box : Inp)
            box.Tag.clear();
        DevName.Tag.clear();
        activeEdited = false;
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
