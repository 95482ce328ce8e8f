/*
 * Turns the command line into a SimOptions value and supplies the usage text. The parser walks the
 * arguments once and looks each numeric option up in a table that pairs its name with the integer
 * it sets; the fault entries come from SimFaults::fields(). The first bad argument ends the walk
 * with a message in *error and no options.
 */
#include "SimOptions.h"

#include <vector>

QString SimOptions::usage()
{
    return QStringLiteral(
        "usage: orva-logger-sim [--serial] [--image FILE | --seed N] [--ports N] [--hours N]\n"
        "                       [--pace-baud B] [--announce MS] [--delay MS] [--late N] [--drop N]\n"
        "                       [--duplicate N] [--bit-errors N] [--false-start N] [--unasked MS]\n"
        "                       [--cut-after N] [--silent-after N] [--restart-after N]\n"
        "A simulated logger on a pseudo-terminal; the first line printed is its device path.\n"
        "Faults: --delay before every answer; one answer in N 1.5 s late, dropped, sent twice,\n"
        "with a flipped bit or after a false frame start; unasked information answers every MS;\n"
        "after N answers the logger hears no more questions (but still announces itself), falls\n"
        "silent, or restarts once with an empty memory.\n");
}

std::optional<SimOptions> SimOptions::parse(const QStringList& args, QString* error)
{
    SimOptions options;
    struct Number {
        const char* name;
        int* target;
        int minimum;
    };
    int seed = 1;
    std::vector<Number> numbers = {
        {"--seed", &seed, 0},           {"--ports", &options.ports, 0},
        {"--hours", &options.hours, 0}, {"--pace-baud", &options.paceBaud, 0},
        {"--announce", &options.announceMs, 0},
    };
    // The table keeps bare pointers to these names, so the byte arrays have to live as long as
    // numbers does.
    std::vector<QByteArray> faultOptions;
    for (const SimFaults::Field& f : SimFaults::fields())
        faultOptions.push_back(QByteArray("--") + f.name);
    for (size_t k = 0; k < faultOptions.size(); ++k)
        numbers.push_back({faultOptions[k].constData(), &(options.faults.*(SimFaults::fields()[k].value)), 0});
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--serial"))
            continue;
        // Everything past this point takes a value, so an option in last place fails here, known
        // or not.
        if (i + 1 >= args.size()) {
            *error = QStringLiteral("unknown option or missing value: ") + arg;
            return std::nullopt;
        }
        if (arg == QLatin1String("--image")) {
            options.imageFile = args[++i];
            continue;
        }
        const Number* number = nullptr;
        for (const Number& n : numbers)
            if (arg == QLatin1String(n.name))
                number = &n;
        bool ok = false;
        const int value = number ? args[i + 1].toInt(&ok) : 0;
        // The null test comes first because minimum is read through number. For "--ports -1" the
        // value -1 is below the minimum 0, so parsing fails.
        if (!number || !ok || value < number->minimum) {
            *error = QStringLiteral("bad option: ") + arg + QLatin1Char(' ') + args[i + 1];
            return std::nullopt;
        }
        *number->target = value;
        ++i;
    }
    // The table writes through int pointers, hence the separate int; its minimum of 0 means the
    // cast keeps the value.
    options.seed = uint32_t(seed);
    return options;
}
