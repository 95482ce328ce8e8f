/*
 * Checks the arguments of a download and then runs one HeadlessDownload with them. The loop only
 * collects; the numbers of transports and output files are judged after it, so options and file
 * may come in any order. Bad arguments give 2, a refused output path 1, and otherwise the job's
 * own code is returned.
 */
#include "Commands.h"

#include "HeadlessDownload.h"

#include "common/SafeFile.h"

#include <QTextStream>

namespace Commands {

namespace {

int badArguments(const QString& why)
{
    QTextStream(stderr) << "orva download: " << why << "\n"
                        << "usage: orva download (--serial DEVICE | --usb | --demo) [--full] OUT.CSV\n";
    return 2;
}

}

int download(const QStringList& args)
{
    HeadlessDownload::Options options;
    int transports = 0;
    QStringList outputs;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--serial")) {
            if (i + 1 >= args.size())
                return badArguments(QStringLiteral("--serial needs a device"));
            options.transport = HeadlessDownload::Transport::Serial;
            // The next argument is taken whatever it looks like: in "--serial --usb" the device is
            // "--usb", and one transport is counted.
            options.device = args[++i];
            ++transports;
        } else if (arg == QLatin1String("--usb")) {
            options.transport = HeadlessDownload::Transport::Usb;
            ++transports;
        } else if (arg == QLatin1String("--demo")) {
            options.transport = HeadlessDownload::Transport::Demo;
            ++transports;
        } else if (arg == QLatin1String("--full")) {
            options.full = true;
        } else if (arg.startsWith(QLatin1String("--"))) {
            return badArguments(QStringLiteral("unknown option ") + arg);
        } else {
            // Only two dashes mark an option, so "-x.csv" lands here as an output file.
            outputs << arg;
        }
    }
    // A count rather than a flag: "--usb --demo" gives 2 and no transport gives 0, and both are
    // refused. So is "--usb" given twice.
    if (transports != 1)
        return badArguments(QStringLiteral("name one of --serial DEVICE, --usb, --demo"));
    if (outputs.size() != 1)
        return badArguments(QStringLiteral("name one output file"));
    options.outPath = outputs.first();
    // Said before the download, not after minutes of it.
    if (const QString reason = SafeFile::refusal(options.outPath); !reason.isEmpty()) {
        QTextStream(stderr) << "orva download: cannot write " << options.outPath << ": " << reason << "\n";
        return 1;
    }
    HeadlessDownload job(options);
    return job.run();
}

}
