// Draws every file view and builds the clipboard text from an arbitrary download file, into
// the recording target, as the window does after loading it.
#include "files/LoadedFile.h"
#include "link/LoggerState.h"
#include "views/ClipboardText.h"
#include "views/EditorRows.h"
#include "views/FileView.h"
#include "views/RecordingTarget.h"
#include "views/RenderContext.h"
#include "views/RenderFrame.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdint>
#include <memory>

namespace {
QTemporaryDir* folder = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The record listing is written at every render: into memory, not onto a disk.
    folder = new QTemporaryDir(QStringLiteral("/dev/shm/orva-views-fuzz-XXXXXX"));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(folder->path()));
    new QGuiApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    QFile out(folder->filePath(QStringLiteral("f.CSV")));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    out.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1));
    out.close();

    static auto file = std::make_unique<LoadedFile>();
    static auto logger = std::make_unique<LoggerState>();
    RecordingTarget target(1200, 900, data[0] & 0x80);
    EditorRows editors;
    RenderContext ctx(target, editors, *logger, *file);
    ctx.view = ViewButton(data[0] % 5);
    ctx.unit = DisplayUnit((data[0] >> 3) & 3);
    ctx.costText = (data[0] & 0x20) ? QStringLiteral("0,25") : QStringLiteral("0.3");
    ctx.locale = (data[0] & 0x40) ? QLocale(QLocale::German, QLocale::Germany) : QLocale::c();
    ctx.fileLocation = folder->path();
    ctx.fileName = QStringLiteral("f.CSV");
    target.resetScale();
    RenderFrame::prepare(ctx);
    FileView::render(ctx);
    if (!ctx.noData)
        ClipboardText::build(*file, editors.DevName.text, ctx.unit, ctx.locale);
    return 0;
}
