/*
 * Turns the arguments of a view command into settings, a view and a source, which is either a file
 * or a period of the history. parse starts from the stored settings, lets the options override
 * them and checks the period. The command then calls readSource, which loads the history series or
 * checks the file, and only after that setup, because the setup points at the series loaded here.
 * Options special to a command stay as text in values for the command to read.
 */
#include "ViewOptions.h"

#include "common/NativeFile.h"
#include "common/PeriodDate.h"
#include "FileRange.h"
#include "HistorySeries.h"

#include "common/CurrencySymbol.h"
#include "common/SettingsStore.h"

#include <QFile>
#include <QDir>
#include <QLineEdit>
#include <QLocale>
#include <QTextStream>

namespace {

// Names match in any case, so "Daily" works as "daily" does; an unknown name gives no value.
std::optional<ViewButton> viewNamed(const QString& name)
{
    static const QHash<QString, ViewButton> views = {{QStringLiteral("totals"), ViewButton::Totals},
                                                      {QStringLiteral("detail"), ViewButton::Detail},
                                                      {QStringLiteral("daily"), ViewButton::Daily},
                                                      {QStringLiteral("hourly"), ViewButton::Hourly},
                                                      {QStringLiteral("weekdays"), ViewButton::Weekdays},
                                                      {QStringLiteral("figures"), ViewButton::Figures}};
    const auto it = views.find(name.toLower());
    if (it == views.end())
        return std::nullopt;
    return *it;
}

// The smallest one-line box in the chosen font, as the window measures its name boxes.
double lineBoxHeight(const ViewSettings& s, double twipsPerPixel)
{
    // The box is never shown: its size hint follows from the font and the style. Like any widget
    // it needs a QApplication.
    QLineEdit box;
    QFont font(s.fontName);
    font.setPointSizeF(s.fontSize);
    box.setFont(font);
    return box.sizeHint().height() * twipsPerPixel;
}

// Why a --tariff file cannot be read or is not a valid tariff (naming the field), or empty;
// the file's text in *json.
QString tariffRefusal(const QString& path, QByteArray* json)
{
    QFile file;
    if (QString reason = NativeFile::openForReading(file, path); !reason.isEmpty())
        return reason;
    // A tariff is a few hundred bytes; a far larger file is not one.
    constexpr qint64 kMaxBytes = 1 << 20;
    *json = file.read(kMaxBytes + 1);
    // Asked before the text is parsed, so a read that broke off is reported as such and not as a
    // malformed tariff.
    if (file.error() != QFileDevice::NoError)
        return file.errorString();
    // One byte more than the limit was asked for, which tells a file of exactly 1048576 bytes,
    // still accepted, from a larger one.
    if (json->size() > kMaxBytes)
        return QStringLiteral("larger than a tariff can be");
    QString why;
    return Tariff::fromJson(*json, &why) ? QString() : why;
}

// Accepted by parse for every command, whatever its own value options are; periodChecked takes
// them out of values again.
const QStringList& historyOptions()
{
    static const QStringList options = {QStringLiteral("--logger"), QStringLiteral("--from"), QStringLiteral("--to")};
    return options;
}

}

ViewSettings ViewOptions::storedSettings()
{
    const SettingsStore store;
    ViewSettings s;
    // A stored text other than 0..3 selects nothing and the first unit stays selected.
    s.unit = displayUnitFromText(store.read(Setting::Units)).value_or(DisplayUnit::Current);
    s.costText = store.read(Setting::CurrDefault);
    s.tariffText = store.read(Setting::Tariff);
    s.voltDefault = store.read(Setting::VoltDefault);
    s.pfDefault = store.read(Setting::PFDefault);
    s.fontName = store.fontName();
    // Without a stored size the default of ViewSettings stays.
    s.fontSize = store.fontSize().value_or(s.fontSize);
    s.usbEnabled = store.switchedOn(Setting::ScanUSB);
    s.rs232Enabled = store.switchedOn(Setting::ScanRS232);
    s.keepHistory = store.switchedOn(Setting::KeepHistory);
    s.currencySymbol = CurrencySymbol::of();
    return s;
}

// Goes through the arguments once and stops at the first fault, with the reason in *error unless
// that is null. When an option is repeated, the last value counts. Whether FILE, --history and the
// period fit together is decided after the loop, so the order of the arguments does not matter.
std::optional<ViewOptions> ViewOptions::parse(const QStringList& args, const QStringList& valueOptions, bool viewAllowed,
                                              QString* error)
{
    ViewOptions o;
    o.settings = storedSettings();
    auto fail = [&](const QString& why) -> std::optional<ViewOptions> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // Only two dashes mark an option; an argument such as "-x" is taken as FILE.
        if (!arg.startsWith(QLatin1String("--"))) {
            if (!o.file.isEmpty())
                return fail(QStringLiteral("more than one FILE given: '%1'").arg(arg));
            o.file = arg;
            continue;
        }
        if (arg == QLatin1String("--history")) {
            o.history = true;
            continue;
        }
        const bool known = arg == QLatin1String("--unit") || arg == QLatin1String("--cost") || arg == QLatin1String("--tariff") ||
                           (viewAllowed && arg == QLatin1String("--view")) || valueOptions.contains(arg) ||
                           historyOptions().contains(arg);
        if (!known)
            return fail(QStringLiteral("unknown option '%1'").arg(arg));
        if (i + 1 >= args.size())
            return fail(QStringLiteral("%1 needs a value").arg(arg));
        // Steps past the value, so the loop does not take it for FILE. The next argument is the
        // value even if it begins with two dashes.
        const QString value = args[++i];
        if (arg == QLatin1String("--view")) {
            const std::optional<ViewButton> view = viewNamed(value);
            if (!view)
                return fail(QStringLiteral("unknown view '%1' (totals, detail, daily, hourly or weekdays)").arg(value));
            o.view = *view;
        } else if (arg == QLatin1String("--unit")) {
            bool ok = false;
            const int unit = value.toInt(&ok);
            // Checked before the cast below, so the enum only gets a number that names a unit.
            if (!ok || unit < 0 || unit > int(DisplayUnit::Currency))
                return fail(QStringLiteral("--unit must be 0, 1, 2 or 3, not '%1'").arg(value));
            o.settings.unit = DisplayUnit(unit);
        } else if (arg == QLatin1String("--cost")) {
            o.settings.costText = value;
        } else if (arg == QLatin1String("--tariff")) {
            QByteArray json;
            if (const QString why = tariffRefusal(value, &json); !why.isEmpty())
                return fail(QStringLiteral("--tariff '%1': %2").arg(value, why));
            o.settings.tariffText = QString::fromUtf8(json);
        } else {
            o.values.insert(arg, value);
        }
    }
    if (o.history)
        return o.file.isEmpty() ? o.periodChecked(error) : fail(QStringLiteral("give FILE or --history, not both"));
    if (o.file.isEmpty())
        return fail(QStringLiteral("no FILE given"));
    if (o.values.contains(QStringLiteral("--logger")))
        return fail(QStringLiteral("--logger needs --history"));
    // With neither date the range stays empty, which readSource takes as the whole file.
    if (!o.values.contains(QStringLiteral("--from")) && !o.values.contains(QStringLiteral("--to")))
        return o;
    // A range of the file's hours.
    std::optional<ViewOptions> ranged = o.periodChecked(error);
    // periodChecked returned a copy of o, so the range has to be set on that copy.
    if (ranged)
        ranged->range = InstantRange{ranged->from, ranged->to};
    return ranged;
}

// Moves the logger and the two dates from values into their fields and returns a copy of the
// object. The object has already changed when a check fails, so a caller should drop it then, as
// parse does.
std::optional<ViewOptions> ViewOptions::periodChecked(QString* error)
{
    auto fail = [&](const QString& why) -> std::optional<ViewOptions> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    logger = values.take(QStringLiteral("--logger"));
    const QString fromText = values.take(QStringLiteral("--from"));
    const QString toText = values.take(QStringLiteral("--to"));
    // A missing option and an empty value both arrive here as empty text and are refused alike.
    if (fromText.isEmpty() || toText.isEmpty())
        return fail(history ? QStringLiteral("--history needs --from DATE and --to DATE")
                            : QStringLiteral("--from DATE and --to DATE go together"));
    // The flag picks the start of the day or hour for --from and its end for --to. The same day
    // given twice is therefore a valid period, that whole day, and passes the comparison below.
    const std::optional<qint64> start = PeriodDate::parse(fromText, false);
    if (!start)
        return fail(QStringLiteral("--from '%1' is not a date (%2)").arg(fromText, PeriodDate::forms()));
    const std::optional<qint64> end = PeriodDate::parse(toText, true);
    if (!end)
        return fail(QStringLiteral("--to '%1' is not a date (%2)").arg(toText, PeriodDate::forms()));
    if (*end <= *start)
        return fail(QStringLiteral("--to %1 lies before --from %2").arg(toText, fromText));
    from = *start;
    to = *end;
    return *this;
}

// Gives the fallback, unchecked, when the option is absent, and no value when it is not a whole
// number from low to high. With a fallback of 1400 and limits of 200 and 16000, no --width gives
// 1400, while "150" and "300.5" give none.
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

RenderSetup ViewOptions::setup(double twipsPerPixel) const
{
    RenderSetup r = fileSetup();
    // A box made and laid out only to be measured costs more than drawing a chart.
    if (view == ViewButton::Totals)
        r.boxHeight = lineBoxHeight(settings, twipsPerPixel);
    return r;
}

// As setup, but without the file's name and folder, which for the live demo would come from its
// placeholder. The box height is measured for every view here.
RenderSetup ViewOptions::liveSetup(double twipsPerPixel) const
{
    RenderSetup r = fileSetup();
    r.settings.fileLocation.clear();
    r.fileName.clear();
    r.boxHeight = lineBoxHeight(settings, twipsPerPixel);
    return r;
}

RenderSetup ViewOptions::fileSetup() const
{
    RenderSetup r;
    r.settings = settings;
    r.view = view;
    r.locale = QLocale::system();
    // Split by hand: the name may hold bytes that are not UTF-8 (FileName), which
    // QFileInfo would not keep.
    const qsizetype slash = file.lastIndexOf(QLatin1Char('/'));
    // "a.csv" has no folder and "data/a.csv" gives "data", both resolved against the current
    // folder below. For "/a.csv" the slash is at 0, and keeping at least one character leaves "/"
    // instead of an empty folder.
    const QString folder = slash < 0 ? QString() : file.left(std::max<qsizetype>(slash, 1));
    r.settings.fileLocation = QDir::cleanPath(QDir::isAbsolutePath(file) ? folder : QDir::current().filePath(folder));
    r.fileName = file.mid(slash + 1);
    // Points into this object, which must outlive the setup and keep its series unchanged while
    // the setup is in use.
    r.series = series ? &*series : nullptr;
    r.range = range;
    return r;
}

// Returns 0 when the command can go on, otherwise the exit code to end with. A file is only opened
// as a test here, and its hours are checked only when a range was given.
int ViewOptions::readSource(const char* command)
{
    if (history) {
        HistorySeries::Answer answer = HistorySeries::read(*this, command);
        // Without a series this leaves the member empty, and the exit code tells the command to
        // stop.
        series = std::move(answer.series);
        return answer.exitCode;
    }
    if (const QString reason = unreadableReason(); !reason.isEmpty()) {
        QTextStream(stderr) << "orva " << command << ": cannot read " << file << ": " << reason << "\n";
        return 1;
    }
    return range ? FileRange::check(*this, command) : 0;
}

QString ViewOptions::unreadableReason() const
{
    // Nothing is read; the probe closes the file when it goes out of scope.
    QFile probe;
    return NativeFile::openForReading(probe, file);
}
