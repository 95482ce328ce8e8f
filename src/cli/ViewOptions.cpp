#include "ViewOptions.h"

#include "common/SettingsStore.h"
#include "common/NumberText.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace {

std::optional<ViewButton> viewNamed(const QString& name)
{
    static const QHash<QString, ViewButton> views = {{QStringLiteral("totals"), ViewButton::Totals},
                                                      {QStringLiteral("detail"), ViewButton::Detail},
                                                      {QStringLiteral("daily"), ViewButton::Daily},
                                                      {QStringLiteral("hourly"), ViewButton::Hourly},
                                                      {QStringLiteral("weekdays"), ViewButton::Weekdays}};
    const auto it = views.find(name.toLower());
    if (it == views.end())
        return std::nullopt;
    return *it;
}

// The stored settings, read the way start-up reads them into the controls.
void readSettings(ViewOptions& o)
{
    const SettingsStore store;
    const QString units = store.read(QStringLiteral("Units"), QStringLiteral("2"));
    // A stored text other than 0..3 selects nothing and the first unit stays selected.
    const QStringList known = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    o.unit = known.contains(units) ? units.toInt() : 0;
    o.costText = store.read(QStringLiteral("CurrDefault"), QString());
    o.voltDefault = store.read(QStringLiteral("VoltDefault"), QStringLiteral("230"));
    o.pfDefault = store.read(QStringLiteral("PFDefault"), QStringLiteral("1.0"));
    o.fontName = store.read(QStringLiteral("FontName"), QStringLiteral("Arial"));
    const std::optional<float> size = NumberText::toSingle(store.read(QStringLiteral("FontSize"), QStringLiteral("12")));
    if (size && SettingsStore::usableFontSize(*size))
        o.fontSize = *size;
    o.currencySymbol = QLocale::system().currencySymbol();
}

}

std::optional<ViewOptions> ViewOptions::parse(const QStringList& args, const QStringList& valueOptions, bool viewAllowed,
                                              QString* error)
{
    ViewOptions o;
    readSettings(o);
    auto fail = [&](const QString& why) -> std::optional<ViewOptions> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (!arg.startsWith(QLatin1String("--"))) {
            if (!o.file.isEmpty())
                return fail(QStringLiteral("more than one FILE given: '%1'").arg(arg));
            o.file = arg;
            continue;
        }
        const bool known = arg == QLatin1String("--unit") || arg == QLatin1String("--cost") ||
                           (viewAllowed && arg == QLatin1String("--view")) || valueOptions.contains(arg);
        if (!known)
            return fail(QStringLiteral("unknown option '%1'").arg(arg));
        if (i + 1 >= args.size())
            return fail(QStringLiteral("%1 needs a value").arg(arg));
        const QString value = args[++i];
        if (arg == QLatin1String("--view")) {
            const std::optional<ViewButton> view = viewNamed(value);
            if (!view)
                return fail(QStringLiteral("unknown view '%1' (totals, detail, daily, hourly or weekdays)").arg(value));
            o.view = *view;
        } else if (arg == QLatin1String("--unit")) {
            bool ok = false;
            const int unit = value.toInt(&ok);
            if (!ok || unit < 0 || unit > 3)
                return fail(QStringLiteral("--unit must be 0, 1, 2 or 3, not '%1'").arg(value));
            o.unit = unit;
        } else if (arg == QLatin1String("--cost")) {
            o.costText = value;
        } else {
            o.values.insert(arg, value);
        }
    }
    if (o.file.isEmpty())
        return fail(QStringLiteral("no FILE given"));
    return o;
}

std::optional<int> ViewOptions::wholeValue(const QString& name, int fallback, int low, int high) const
{
    const auto it = values.find(name);
    if (it == values.end())
        return fallback;
    bool ok = false;
    const int value = it->toInt(&ok);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

void ViewOptions::applyTo(RenderContext& ctx) const
{
    ctx.view = view;
    ctx.unit = unit;
    ctx.costText = costText;
    ctx.fontName = fontName;
    ctx.fontSize = fontSize;
    ctx.voltDefault = voltDefault;
    ctx.pfDefault = pfDefault;
    ctx.currencySymbol = currencySymbol;
    ctx.locale = QLocale::system();
    const QFileInfo info(file);
    ctx.fileLocation = info.absolutePath();
    ctx.fileName = info.fileName();
}

QString ViewOptions::unreadableReason() const
{
    const QFileInfo info(file);
    if (info.isDir())
        return QStringLiteral("it is a folder");
    if (info.exists() && !info.isFile())
        return QStringLiteral("it is not a regular file");
    QFile probe(file);
    if (!probe.open(QIODevice::ReadOnly))
        return probe.errorString();
    return {};
}
