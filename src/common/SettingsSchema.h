#pragma once
#include "Setting.h"

#include <QLocale>
#include <QString>
#include <span>

// The one table of the stored settings: each key's name in the store and the text a read
// gives while nothing is stored.
namespace SettingsSchema {

struct Entry {
    Setting key;
    const char* name;
    // nullptr: the default is worked out when read (the file location).
    const char* defaultText;
};

std::span<const Entry> entries();
QString name(Setting key);
QString defaultText(Setting key);

// The default voltage and power factor the live rows take: the stored or typed text when it
// reads, the way the rows' boxes are read, as a usable figure (a voltage above 0, a power
// factor above 0 and at most 1); else the table's own default. What the user typed stays
// theirs to see and mend; only a usable figure reaches the rows and the download files.
QString usableVoltDefault(const QString& text, const QLocale& locale);
QString usablePFDefault(const QString& text, const QLocale& locale);

// The documents folder followed by "orva".
QString defaultFileLocation();

// The font sizes the settings panel sets, in points. A stored size outside them was not
// written by this program and reads as the default: a giant size leaves no usable window,
// and fitting every control to it takes seconds.
constexpr double kSmallestFontSize = 8;
constexpr double kLargestFontSize = 24;
inline bool usableFontSize(double points) { return points >= kSmallestFontSize && points <= kLargestFontSize; }

// A font family's name is a few words ("Liberation Sans Narrow"); an empty stored name or a
// longer one is no font's and reads as the default.
constexpr qsizetype kLongestFontName = 64;
inline bool usableFontName(const QString& name) { return !name.isEmpty() && name.size() <= kLongestFontName; }

}
