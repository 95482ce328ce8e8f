#include "SimOptions.h"

QString SimOptions::usage()
{
    return QStringLiteral(
        "usage: orva-logger-sim [--serial] [--image FILE | --seed N] [--ports N] [--hours N]\n"
        "                       [--pace-baud B] [--bit-errors N] [--drop N] [--delay MS]\n"
        "                       [--announce MS]\n"
        "A simulated logger on a pseudo-terminal; the first line printed is its device path.\n");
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
    const Number numbers[] = {
        {"--seed", &seed, 0},           {"--ports", &options.ports, 0},
        {"--hours", &options.hours, 0}, {"--pace-baud", &options.paceBaud, 0},
        {"--bit-errors", &options.bitErrors, 0}, {"--drop", &options.drop, 0},
        {"--delay", &options.delayMs, 0}, {"--announce", &options.announceMs, 0},
    };
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--serial"))
            continue;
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
        if (!number || !ok || value < number->minimum) {
            *error = QStringLiteral("bad option: ") + arg + QLatin1Char(' ') + args[i + 1];
            return std::nullopt;
        }
        *number->target = value;
        ++i;
    }
    options.seed = uint32_t(seed);
    return options;
}
