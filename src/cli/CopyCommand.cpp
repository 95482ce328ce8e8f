#include "Commands.h"

#include "files/LoadedFile.h"
#include "link/LoggerState.h"
#include "views/ClipboardText.h"
#include "views/EditorRows.h"
#include "views/FileView.h"
#include "views/ImageTarget.h"
#include "views/RenderContext.h"
#include "views/RenderFrame.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTextStream>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

struct CopyOptions {
    QString file;
    int unit = 2;
    QString costText;
};

// FILE [--unit N] [--cost X]; without the options the stored settings hold.
std::optional<CopyOptions> parse(const QStringList& args)
{
    QSettings settings(QStringLiteral("ORVA"), QStringLiteral("ORVA"));
    settings.beginGroup(QStringLiteral("Settings"));
    CopyOptions o;
    bool unitOk = false;
    o.unit = settings.value(QStringLiteral("Units"), 2).toInt(&unitOk);
    if (!unitOk || o.unit < 0 || o.unit > 3)
        o.unit = 2;
    o.costText = settings.value(QStringLiteral("CurrDefault")).toString();
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--unit") && i + 1 < args.size()) {
            bool ok = false;
            o.unit = args[++i].toInt(&ok);
            if (!ok || o.unit < 0 || o.unit > 3)
                return std::nullopt;
        } else if (a == QLatin1String("--cost") && i + 1 < args.size()) {
            o.costText = args[++i];
        } else if (a.startsWith(QLatin1String("--")) || !o.file.isEmpty()) {
            return std::nullopt;
        } else {
            o.file = a;
        }
    }
    if (o.file.isEmpty())
        return std::nullopt;
    return o;
}

}

namespace Commands {

int copy(const QStringList& args)
{
    const auto options = parse(args);
    if (!options) {
        QTextStream(stderr) << "usage: orva copy FILE [--unit N] [--cost X]\n"
                               "  N: 0 Current, 1 Apparent Power, 2 Power, 3 Currency\n";
        return 2;
    }
    const QFileInfo info(options->file);
    QFile probe(info.filePath());
    if (!info.isFile() || !probe.open(QIODevice::ReadOnly)) {
        QTextStream(stderr) << "orva copy: cannot read " << options->file << "\n";
        return 1;
    }
    probe.close();

    // One rendering of the Totals view, as the window does before Copy.
    ImageTarget target(1200, 900);
    EditorRows editors;
    auto logger = std::make_unique<LoggerState>();
    auto file = std::make_unique<LoadedFile>();
    RenderContext ctx(target, editors, *logger, *file);
    ctx.unit = options->unit;
    ctx.costText = options->costText;
    ctx.currencySymbol = QLocale::system().currencySymbol();
    ctx.locale = QLocale::system();
    ctx.view = ViewButton::Totals;
    ctx.fileLocation = info.absolutePath();
    ctx.fileName = info.fileName();
    target.resetScale();
    RenderFrame::prepare(ctx);
    FileView::render(ctx);
    if (ctx.noData) {
        QTextStream(stderr) << "No valid data found in file\n";
        return 1;
    }
    const QByteArray text = ClipboardText::build(*file, editors.DevName.text, ctx.unit, ctx.locale).toUtf8();
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    std::fflush(stdout);
    return 0;
}

}
