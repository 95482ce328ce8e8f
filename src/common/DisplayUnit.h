#pragma once
#include <QString>
#include <optional>

// The unit usage figures are shown in: the settings panel's unit buttons in their order.
// Stored (and given to --unit) as the button's index, "0" to "3".
enum class DisplayUnit { Current, ApparentPower, Power, Currency };

// The unit a stored text names exactly ("0" .. "3"), or none.
inline std::optional<DisplayUnit> displayUnitFromText(const QString& text)
{
    for (int k = 0; k <= int(DisplayUnit::Currency); ++k)
        if (text == QString::number(k))
            return DisplayUnit(k);
    return std::nullopt;
}

inline QString displayUnitText(DisplayUnit unit) { return QString::number(int(unit)); }
