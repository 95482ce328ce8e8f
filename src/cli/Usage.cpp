/*
 * Holds the program's help as one fixed text, laid out by hand in columns of spaces. Nothing is
 * derived from the option parser, so a changed option, view name or exit code has to be changed
 * here as well. The render and print commands also carry short usage lines of their own, which
 * repeat parts of it.
 */
#include "Usage.h"

namespace Usage {

QString text()
{
    // Adjacent literals are joined into one, so every line needs its own \n or it runs into the
    // next. The numbers of --unit are those ViewOptions::parse accepts, 0 to 3. The exit code 2
    // for an invalid tariff holds for render and print because parse refuses the file and they
    // answer that as bad arguments.
    return QStringLiteral(
        "Usage:\n"
        "  orva                                   open the window\n"
        "  orva --demo                            open the window with a simulated USB logger attached\n"
        "  orva copy FILE [--unit N] [--cost X] [--tariff T.json]\n"
        "                                         print the clipboard text of FILE\n"
        "  orva figures FILE [--from DATE --to DATE] [--unit N] [--cost X] [--tariff T.json]\n"
        "                                         the figures of FILE's hours, per port and for all\n"
        "  orva render (FILE | --live-demo) [--view totals|detail|daily|hourly|weekdays|figures]\n"
        "              [--unit N] [--cost X] [--tariff T.json] [--width PX] [--height PX] --out IMAGE.png\n"
        "  orva print FILE [--view V] [--unit N] [--cost X] [--tariff T.json] --pdf OUT.pdf\n"
        "  orva download (--serial DEVICE | --usb | --demo) [--full] OUT.CSV\n"
        "  orva ports                             list serial ports and USB loggers\n"
        "  orva history import PATH...            keep download files (or the ones in folders) in the history\n"
        "  orva history list                      the loggers and ports of the history and their hours\n"
        "  orva history check                     check the history database for damage\n"
        "  orva copy|figures|render|print --history [--logger NAME|SERIAL] --from DATE --to DATE ...\n"
        "                                         a period of the history instead of FILE\n"
        "  orva copy|render|print FILE --from DATE --to DATE ...\n"
        "                                         only the hours of FILE from DATE to DATE\n"
        "  orva --help | --version\n"
        "\n"
        "--unit N: 0 Current (Ah), 1 Apparent Power (kVAh), 2 Power (kWh), 3 Currency.\n"
        "--tariff T.json: the prices of each hour (bands of days and hours, periods from a day on)\n"
        "and the standing charge per day, as JSON; it prices the hours instead of --cost and of the\n"
        "stored tariff. A file that is not a valid tariff exits with 2 and names the field.\n"
        "DATE: YYYY-MM-DD or YYYY-MM-DDTHH, local time; --from the start of that day or hour,\n"
        "--to its end. Without --logger: the history's only logger. A range that holds none of\n"
        "FILE's hours exits with 2 and names the file's first and last hour.\n");
}

}
