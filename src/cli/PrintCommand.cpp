#include "Commands.h"
#include "CommandOutput.h"
#include "ViewOptions.h"

#include "common/SafeFile.h"
#include "files/LoadedFile.h"
#include "link/LoggerState.h"
#include "views/EditorRows.h"
#include "views/PrintJob.h"
#include "views/RecordingTarget.h"

#include <QTextStream>

namespace {

int badArguments(const QString& why)
{
    QTextStream(stderr) << "orva print: " << why << "\n"
                        << "usage: orva print FILE [--from DATE --to DATE] [--view totals|detail|daily|hourly|weekdays|figures] [--unit N] [--cost X] [--tariff T.json] "
                           "--pdf OUT.pdf\n"
                        << "       orva print --history [--logger NAME|SERIAL] --from DATE --to DATE ...\n"
                           "  DATE: YYYY-MM-DD or YYYY-MM-DDTHH (local time)\n";
    return 2;
}

int failed(const QString& why)
{
    QTextStream(stderr) << "orva print: " << why << "\n";
    return 1;
}

}

namespace Commands {

int print(const QStringList& args)
{
    QString error;
    std::optional<ViewOptions> options = ViewOptions::parse(args, {QStringLiteral("--pdf")}, true, &error);
    if (!options)
        return badArguments(error);
    const QString pdf = options->values.value(QStringLiteral("--pdf"));
    if (pdf.isEmpty())
        return badArguments(QStringLiteral("--pdf OUT.pdf is required"));

    if (const int code = options->readSource("print"))
        return code;
    // Without a window there is no picture to carry the table part of the Totals view;
    // the context's own target is never drawn on.
    LoadedFile file;
    EditorRows editors;
    LoggerState logger;
    RecordingTarget unused;
    RenderContext view(unused, editors, logger, file);
    // The paper's rows follow the name boxes of the screen, as printing from the window does.
    options->setup(unused.twipsPerPixelY()).applyTo(view);
    // Asked before the work; the PDF printer would only say that it did not accept the job.
    if (const QString reason = SafeFile::refusal(pdf); !reason.isEmpty())
        return failed(QStringLiteral("cannot write %1: %2").arg(pdf, reason));
    bool noData = false;
    QString listingFailure;
    QByteArray document;
    if (const QString failure = PrintJob::makePdf(view, document, &noData, &listingFailure); !failure.isEmpty())
        return failed(QStringLiteral("cannot write %1: %2").arg(pdf, failure));
    CommandOutput::warn("print", listingFailure);
    // A failed command leaves what was there: the page of the no-data message is not kept.
    if (noData)
        return failed(QStringLiteral("%1: No valid data found in file").arg(options->file));
    if (const QString reason = SafeFile::replace(pdf, document); !reason.isEmpty())
        return failed(QStringLiteral("cannot write %1: %2").arg(pdf, reason));
    return 0;
}

}
