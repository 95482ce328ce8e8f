/*
 * Tracks which editor has the focus and takes the user's text changes into the model. An edit
 * stores the text, updates the last figures and marks the row or device name, with focusMoved
 * having told beforehand where the user is.
 */
#include "EditorRows.h"

#include "common/NumberText.h"

void EditorRows::focusMoved(Kind kind, int index)
{
    activeKind = kind;
    activeIndex = index;
    // Having the focus is not yet editing; the first change of text sets this again.
    activeEdited = false;
}

void EditorRows::userEdited(Kind kind, int row, const QString& text, const QLocale& locale)
{
    const bool userIsHere = activeKind == kind;
    if (userIsHere && (kind == Kind::DevName || activeIndex == row))
        activeEdited = true;
    switch (kind) {
    case Kind::DevName:
        DevName.text = text;
        if (userIsHere)
            DevName.Tag = QStringLiteral("X");
        return;
    case Kind::Inp: Inp[size_t(row)].text = text; break;
    case Kind::Volt: Volt[size_t(row)].text = text; break;
    case Kind::PF: PF[size_t(row)].text = text; break;
    // Kinds without a text leave here, before `row` is used as an index.
    default: return;
    }
    noteFigures(row, locale);
    // The mark goes on the row's Inp box, even when the voltage or power factor was edited.
    if (userIsHere)
        Inp[size_t(row)].Tag = QStringLiteral("X");
}

bool EditorRows::beingEdited(Kind kind, int row) const
{
    return activeEdited && activeKind == kind && (kind == Kind::DevName || activeIndex == row);
}

bool EditorRows::readsAsZero(const QString& text, const QLocale& locale)
{
    // The added digit keeps "5" nonzero as "50", while an empty text becomes "0".
    return NumberText::leadingNumber(text + QLatin1Char('0'), locale) == 0;
}

bool EditorRows::isFigure(Kind kind, const QString& text, const QLocale& locale)
{
    if (readsAsZero(text, locale))
        return false;
    // As the live totals read them.
    if (kind == Kind::Volt)
        return NumberText::toWholeNumber(text, locale).has_value();
    return NumberText::toSingle(text, locale).has_value();
}

void EditorRows::noteFigures(int row, const QLocale& locale)
{
    // A text that is no figure leaves the earlier one in place: after "230" is cleared, lastFigure
    // is still "230".
    for (auto [kind, box] : {std::pair{Kind::Volt, &Volt[size_t(row)]}, std::pair{Kind::PF, &PF[size_t(row)]}})
        if (isFigure(kind, box->text, locale))
            box->lastFigure = box->text;
}
