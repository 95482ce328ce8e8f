#include "SettingsSchema.h"

#include "NumberText.h"

#include <QDir>
#include <QStandardPaths>
#include <array>

namespace {

// The window's placement before the first start is its design placement, twips.
constexpr std::array<SettingsSchema::Entry, 15> kEntries{{
    {Setting::ScanUSB, "ScanUSB", "1"},
    {Setting::ScanRS232, "ScanRS232", "1"},
    {Setting::WindowTop, "WindowTop", "1695"},
    {Setting::WindowLeft, "WindowLeft", "1185"},
    {Setting::WindowHeight, "WindowHeight", "9345"},
    {Setting::WindowWidth, "WindowWidth", "14445"},
    {Setting::FileLocation, "FileLocation", nullptr},
    {Setting::VoltDefault, "VoltDefault", "230"},
    {Setting::PFDefault, "PFDefault", "1.0"},
    {Setting::CurrDefault, "CurrDefault", ""},
    {Setting::Units, "Units", "2"},
    {Setting::FontName, "FontName", "Arial"},
    {Setting::FontSize, "FontSize", "12"},
    {Setting::KeepHistory, "KeepHistory", "1"},
    // The JSON text of the user's own tariff; empty: the "Cost per kWh" box prices every hour.
    {Setting::Tariff, "Tariff", ""},
}};

const SettingsSchema::Entry& entry(Setting key) { return kEntries[size_t(key)]; }

// The table is in the enum's order, so a key is its own index.
constexpr bool inKeyOrder()
{
    for (size_t i = 0; i < kEntries.size(); ++i)
        if (size_t(kEntries[i].key) != i)
            return false;
    return true;
}
static_assert(inKeyOrder() && kEntries.size() == size_t(Setting::Tariff) + 1);

}

namespace SettingsSchema {

std::span<const Entry> entries() { return kEntries; }

QString name(Setting key) { return QString::fromLatin1(entry(key).name); }

QString defaultText(Setting key)
{
    const char* text = entry(key).defaultText;
    return text ? QString::fromLatin1(text) : defaultFileLocation();
}

QString usableVoltDefault(const QString& text, const QLocale& locale)
{
    // The rows' energy reads the voltage as a whole number.
    const std::optional<qint32> volt = NumberText::toWholeNumber(text, locale);
    return volt && *volt > 0 ? text : defaultText(Setting::VoltDefault);
}

QString usablePFDefault(const QString& text, const QLocale& locale)
{
    const std::optional<float> pf = NumberText::toSingle(text, locale);
    return pf && *pf > 0 && *pf <= 1 ? text : defaultText(Setting::PFDefault);
}

QString defaultFileLocation()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir::cleanPath(QDir(documents).filePath(QStringLiteral("orva")));
}

}
